#include "scripted_dialogs.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"

#include "support/error_of.h"
#include "support/pump_until.h"
#include "vbrt/errors.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace ui;
using testing_support::errorOf;
using testing_support::ScriptedDialogs;
using testing_support::waitInHandler;

TEST(CommonDialog, CancelRaisesOnlyWithCancelErrorAndChangesNothingOtherwise) {
    ScriptedDialogs d;
    CommonDialog dlg;
    dlg.FileName = QStringLiteral("before.txt");
    dlg.Color = 123;
    d.expectOpenFile(std::nullopt).expectColor(std::nullopt);
    dlg.ShowOpen();
    dlg.ShowColor();
    EXPECT_EQ(dlg.FileName, QStringLiteral("before.txt"));
    EXPECT_EQ(dlg.Color, 123);

    dlg.CancelError = true;
    d.expectSaveFile(std::nullopt).expectSaveFile(QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(errorOf([&] { dlg.ShowSave(); }), vbrt::ErrDialogCancel)
        << "a cancelled dialog with CancelError must raise";
    dlg.ShowSave();
    EXPECT_EQ(dlg.FileName, QStringLiteral("/tmp/a.txt"));
    d.verifyAllShown();
}

TEST(Dialogs, MessageAndInputBoxesUseTheDefaultTitleWhenNoneIsGiven) {
    ScriptedDialogs d;
    d.expectMsgBox(QStringLiteral("请输入数值！"), defaultTitle(), vbOK, vbOKOnly)
        .expectInputBox(QStringLiteral("服务器地址"), std::nullopt)
        .expectInputBox(QStringLiteral("服务器地址"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(MsgBox(QStringLiteral("请输入数值！")), vbOK);
    EXPECT_EQ(InputBox(QStringLiteral("服务器地址")), QString()); // cancel reads as ""
    EXPECT_EQ(InputBox(QStringLiteral("服务器地址")), QStringLiteral("127.0.0.1"));
    d.verifyAllShown();
}

TEST(Dialogs, FiltersTurnIntoQtNameFilters) {
    EXPECT_EQ(qtFilter(QStringLiteral("图片 (*.jpg;*.bmp)|*.jpg;*.bmp|所有文件|*.*")),
              QStringLiteral("图片 (*.jpg *.bmp);;所有文件 (*.*)"));
    EXPECT_EQ(qtFilter(QStringLiteral("*.txt|*.txt")), QStringLiteral("*.txt (*.txt)"));
}

namespace {
class Owner : public Form {
public:
    Owner() : Form(QStringLiteral("Owner")) {}
    void Form_Load() override {
        if (onLoad)
            onLoad();
    }
    std::function<void()> onLoad;
    CommandButton button{this, QStringLiteral("button")};
};

// A handler of the asker asks `ask` twice while one of two windows has the focus, and one of them
// is unloaded while the first is open. The asker's unload cancels the first, and the second is
// answered at once; the other's leaves both to the user (closed here after a while).
struct UnloadRow {
    const char* why;
    bool otherFocused, askerUnloaded;
    bool askedInLoad = false; // the asker opened by a handler of the other, asking in its load
    // Asked by the asker's code that an event from outside its controls runs (a socket's), while
    // a handler of the other waits below it.
    bool askedByAnEvent = false;
};
template <class Ask> void unloadWhileOpen(Ask ask) {
    for (const UnloadRow& row :
         {UnloadRow{"asker focused and unloaded", false, true},
          UnloadRow{"asker unloaded, the other focused", true, true},
          UnloadRow{"the other focused and unloaded", true, false},
          UnloadRow{"asked in a load the other opened", true, false, true},
          UnloadRow{"asked by a socket event while the other's handler waits", true, true, false,
                    true}}) {
        SCOPED_TRACE(row.why);
        Owner asker, other;
        other.show();
        if (!row.askedInLoad)
            asker.show();
        QWidget* focused = (row.otherFocused ? other : asker).window();
        QApplication::setActiveWindow(focused);
        if (QApplication::activeWindow() != focused)
            GTEST_SKIP() << "this platform does not activate windows";
        const QObject context; // the timers go with the row
        QTimer::singleShot(50, &context, [&] { (row.askerUnloaded ? asker : other).unload(); });
        std::vector<bool> openLater;
        for (int ms : {300, 600})
            QTimer::singleShot(ms, &context, [&] {
                QWidget* m = QApplication::activeModalWidget();
                openLater.push_back(m != nullptr);
                if (m)
                    m->close();
            });
        const auto askTwice = [&] {
            ask();
            ask();
        };
        if (row.askedByAnEvent) {
            other.button.onClick = [&] {
                QTimer::singleShot(0, &context, handlerOf(asker, askTwice));
                waitInHandler(0.7);
            };
        } else {
            (row.askedInLoad ? asker.onLoad : asker.button.onClick) = askTwice;
            other.button.onClick = [&] { asker.show(); };
        }
        (row.askedInLoad || row.askedByAnEvent ? other : asker).button.press();
        // A slow machine may be late to open the first; after the asker's unload none is open.
        if (row.askerUnloaded)
            EXPECT_EQ(std::count(openLater.begin(), openLater.end(), true), 0);
        else
            EXPECT_EQ(openLater, std::vector<bool>(2, true));
    }
}
} // namespace

TEST(QtDialogsTest, ADialogBelongsToTheWindowWhoseHandlerAskedIt) {
    unloadWhileOpen([] {
        EXPECT_EQ(dialogs().msgBox(QStringLiteral("继续？"), vbYesNo, QStringLiteral("t")), vbNo);
    });
    unloadWhileOpen([] { EXPECT_EQ(dialogs().chooseColor(255), std::nullopt); });
    unloadWhileOpen([] { EXPECT_EQ(dialogs().saveFile({}), std::nullopt); });
    unloadWhileOpen(
        [] { EXPECT_EQ(dialogs().inputBox(QStringLiteral("地址"), {}, {}), std::nullopt); });
}
