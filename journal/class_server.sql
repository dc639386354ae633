-- The class server's part of Цифрокрут's journal, for PostgreSQL 13 or later.
--
-- The school's administrator runs this once, as the owner of the database
-- that the pupils' connection service names:
--
--     psql -d school -f class_server.sql
--
-- and then makes a login role for each pupil and each teacher:
--
--     CREATE ROLE masha LOGIN IN ROLE tsifrokrut_pupil;
--     CREATE ROLE teacher LOGIN IN ROLE tsifrokrut_teacher;
--
-- with whatever authentication the school uses (peer, certificates, or a
-- password in the pupil's ~/.pgpass); the program itself never holds one.
--
-- Every row carries the role that connected to send it (session_user, which
-- SET ROLE does not change). Row-level security lets a pupil add rows only
-- as themselves and read back only their own; a pupil can neither change
-- nor delete a row. A teacher reads every row and writes none. Running the
-- file again changes nothing.

BEGIN;

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tsifrokrut_pupil') THEN
        CREATE ROLE tsifrokrut_pupil NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tsifrokrut_teacher') THEN
        CREATE ROLE tsifrokrut_teacher NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS tsifrokrut;
REVOKE ALL ON SCHEMA tsifrokrut FROM PUBLIC;
GRANT USAGE ON SCHEMA tsifrokrut TO tsifrokrut_pupil, tsifrokrut_teacher;

-- One row per finished drill. The id is the UUID the pupil's machine gave
-- the drill, so a drill sent twice is stored once.
CREATE TABLE IF NOT EXISTS tsifrokrut.drills (
    id             uuid PRIMARY KEY,
    owner          name NOT NULL DEFAULT session_user,
    pupil          text NOT NULL,
    machine        text NOT NULL,
    started_at     timestamptz NOT NULL,
    started_offset integer NOT NULL,  -- the machine's offset from UTC, in seconds
    ended_at       timestamptz NOT NULL,
    ended_offset   integer NOT NULL,
    operation_kind smallint NOT NULL CHECK (operation_kind BETWEEN 1 AND 6),
    operation_name text NOT NULL,
    level          smallint NOT NULL CHECK (level BETWEEN 1 AND 5),
    minutes        smallint NOT NULL CHECK (minutes BETWEEN 1 AND 5),
    ending         text NOT NULL CHECK (ending IN ('time-up', 'closed')),
    problems       bigint NOT NULL CHECK (problems >= 0),
    right_answers  bigint NOT NULL CHECK (right_answers BETWEEN 0 AND problems),
    received_at    timestamptz NOT NULL DEFAULT now()
);

-- One row per answer, in the order given.
CREATE TABLE IF NOT EXISTS tsifrokrut.answers (
    drill_id      uuid NOT NULL REFERENCES tsifrokrut.drills (id),
    position      integer NOT NULL CHECK (position > 0),
    owner         name NOT NULL DEFAULT session_user,
    operation     smallint NOT NULL CHECK (operation BETWEEN 1 AND 4),
    first_number  integer NOT NULL,
    second_number integer NOT NULL,
    expected      integer NOT NULL,
    typed         text NOT NULL,
    value_read    double precision NOT NULL,
    is_right      boolean NOT NULL,
    milliseconds  bigint NOT NULL,
    PRIMARY KEY (drill_id, position)
);

CREATE INDEX IF NOT EXISTS drills_by_owner ON tsifrokrut.drills (owner, started_at);

REVOKE ALL ON tsifrokrut.drills, tsifrokrut.answers FROM PUBLIC;
GRANT SELECT, INSERT ON tsifrokrut.drills, tsifrokrut.answers TO tsifrokrut_pupil;
GRANT SELECT ON tsifrokrut.drills, tsifrokrut.answers TO tsifrokrut_teacher;

ALTER TABLE tsifrokrut.drills ENABLE ROW LEVEL SECURITY;
ALTER TABLE tsifrokrut.answers ENABLE ROW LEVEL SECURITY;

DROP POLICY IF EXISTS pupil_adds_own ON tsifrokrut.drills;
CREATE POLICY pupil_adds_own ON tsifrokrut.drills FOR INSERT TO tsifrokrut_pupil
    WITH CHECK (owner = session_user);
DROP POLICY IF EXISTS pupil_reads_own ON tsifrokrut.drills;
CREATE POLICY pupil_reads_own ON tsifrokrut.drills FOR SELECT TO tsifrokrut_pupil
    USING (owner = session_user);
DROP POLICY IF EXISTS teacher_reads_all ON tsifrokrut.drills;
CREATE POLICY teacher_reads_all ON tsifrokrut.drills FOR SELECT TO tsifrokrut_teacher
    USING (true);

-- An answer goes only to a drill of the pupil's own.
DROP POLICY IF EXISTS pupil_adds_own ON tsifrokrut.answers;
CREATE POLICY pupil_adds_own ON tsifrokrut.answers FOR INSERT TO tsifrokrut_pupil
    WITH CHECK (owner = session_user
                AND EXISTS (SELECT FROM tsifrokrut.drills d WHERE d.id = drill_id AND d.owner = session_user));
DROP POLICY IF EXISTS pupil_reads_own ON tsifrokrut.answers;
CREATE POLICY pupil_reads_own ON tsifrokrut.answers FOR SELECT TO tsifrokrut_pupil
    USING (owner = session_user);
DROP POLICY IF EXISTS teacher_reads_all ON tsifrokrut.answers;
CREATE POLICY teacher_reads_all ON tsifrokrut.answers FOR SELECT TO tsifrokrut_teacher
    USING (true);

COMMIT;
