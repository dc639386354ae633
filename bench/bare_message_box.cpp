#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <string_view>

#include "drill/messages.h"

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The least a Qt Widgets program does to show the program's welcome box:
// the same title, text and button, and no window behind it. The start-up
// benchmark holds the program against it.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(Text(drill::messages::WelcomeTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(Text(drill::messages::WelcomeText).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
    return 0;
}
