#include "journal/pupil.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "unprivileged_run.h"

namespace {

struct NameCase {
    const char* gecos;
    const char* login;
    const char* pupil;
};

const NameCase NameCases[] = {
    {"Иванова Мария,5 «Б»,,", "masha", "Иванова Мария"},
    {"PostgreSQL administrator,,,", "postgres", "PostgreSQL administrator"},
    {"  Пётр Сидоров  ", "petya", "Пётр Сидоров"},
    {"Robert'); DROP TABLE answers;--", "bobby", "Robert'); DROP TABLE answers;--"},
    {"", "vasya", "vasya"},
    {",,,", "vasya", "vasya"},
    {"   ,room 5", "vasya", "vasya"},
};

TEST(Pupil, IsTheFullNameOrElseTheLogin) {
    for (const auto& c : NameCases) EXPECT_EQ(journal::PupilNameFrom(c.gecos, c.login), c.pupil) << c.gecos;
}

// The account that runs the program, read from the system's account
// database: under root a child becomes "nobody", whose full name field
// holds just that, and the test's own account is checked as itself.
TEST(Pupil, IsTheAccountRunningTheProgram) {
    const passwd* self = ::getpwuid(::geteuid());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(journal::PupilName(), journal::PupilNameFrom(self->pw_gecos, self->pw_name));
    if (::geteuid() == 0) {
        EXPECT_EQ(RunUnprivileged([] { return journal::PupilName(); }), "nobody");
    }
}

TEST(Pupil, MachineIsTheHostName) {
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    EXPECT_EQ(journal::MachineName(), name);
}

}  // namespace
