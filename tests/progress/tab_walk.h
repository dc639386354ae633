#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

// What Tab reaches from the control that has the focus, in order: each
// control's accessible name (its class name if it has none), until the
// walk comes round to one it has met or `most` controls are met.
inline QStringList TabWalk(int most = 12) {
    QStringList reached;
    for (int i = 0; i < most; ++i) {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr);
        if (focus == nullptr) break;
        const QString name = focus->accessibleName().isEmpty() ? focus->metaObject()->className() : focus->accessibleName();
        if (reached.contains(name)) break;
        reached << name;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return reached;
}
