#include "ui/dialogs.h"

#include "ui/form.h"
#include "ui/session.h"
#include "vbrt/errors.h"
#include "vbrt/retired.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace ui {

namespace {
Dialogs* installed = nullptr;
QString titleWhenNone = QStringLiteral("Tessal Arvendel");

// The window whose handler asks; none outside every handler.
QWidget* parentWindow() {
    const Handling* asking = Handling::innermost();
    return asking ? asking->window() : nullptr;
}

// A message box closed without an answer: the box's way of saying no.
int dismissed(int style) {
    const int buttons = style & 0x0F;
    return buttons == vbOKOnly ? vbOK : buttons == vbYesNo ? vbNo : vbCancel;
}

// Every dialog goes through here to the dialogs in use (Qt's, or a test's). A handler whose
// window has gone is answered as cancelled at once, and a dialog whose window goes while it is
// open answers as cancelled, so that no handler has to look at its window before or after a
// dialog.
class WindowDialogs final : public Dialogs {
public:
    int msgBox(const QString& prompt, int style, const QString& title) override {
        return ask(dismissed(style), [&] { return shown().msgBox(prompt, style, title); });
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override {
        return ask<std::optional<QString>>(
            {}, [&] { return shown().inputBox(prompt, title, defaultText); });
    }
    std::optional<QString> openFile(const FileDialogRequest& request) override {
        return ask<std::optional<QString>>({}, [&] { return shown().openFile(request); });
    }
    std::optional<QString> saveFile(const FileDialogRequest& request) override {
        return ask<std::optional<QString>>({}, [&] { return shown().saveFile(request); });
    }
    std::optional<vbrt::Colour> chooseColor(vbrt::Colour initial) override {
        return ask<std::optional<vbrt::Colour>>({}, [&] { return shown().chooseColor(initial); });
    }
    std::optional<int> popupMenu(const std::vector<MenuItem>& items) override {
        return ask<std::optional<int>>({}, [&] { return shown().popupMenu(items); });
    }

private:
    static Dialogs& shown() {
        static QtDialogs qt;
        return installed ? *installed : qt;
    }
    template <class Answer, class Show> static Answer ask(Answer cancelled, Show show) {
        const Handling* asking = Handling::innermost();
        const auto gone = [asking] { return asking && asking->windowGone(); };
        if (gone())
            return cancelled;
        Answer answer = show();
        return gone() ? cancelled : answer;
    }
};
} // namespace

Dialogs& dialogs() {
    static WindowDialogs dialogs;
    return dialogs;
}

void setDialogs(Dialogs* d) {
    installed = d;
}
void setDefaultTitle(const QString& title) {
    titleWhenNone = title;
}
QString defaultTitle() {
    return titleWhenNone;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    // While the desktop ends the program nobody is there to answer: the box counts as
    // dismissed, and the program goes on to its end.
    if (sessionEnding())
        return dismissed(style);
    return dialogs().msgBox(prompt, style, title.isEmpty() ? titleWhenNone : title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return dialogs()
        .inputBox(prompt, title.isEmpty() ? titleWhenNone : title, defaultText)
        .value_or(QString());
}

QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[i];
        // Qt takes the patterns from the brackets at the end of the name.
        const int bracket = name.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            name = name.left(bracket).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

FileDialogRequest CommonDialog::request() const {
    return {DialogTitle, Filter, FileName, InitDir};
}

void CommonDialog::cancelled() const {
    if (CancelError)
        vbrt::raise(vbrt::ErrDialogCancel);
}

void CommonDialog::ShowOpen() {
    if (auto name = dialogs().openFile(request()))
        FileName = *name;
    else
        cancelled();
}

void CommonDialog::ShowSave() {
    if (auto name = dialogs().saveFile(request()))
        FileName = *name;
    else
        cancelled();
}

std::optional<QString> askSaveName(CommonDialog& dialog, const QString& filter,
                                   const QString& replaceTitle) {
    dialog.CancelError = true;
    dialog.Filter = filter;
    if (!vbrt::skipOnError([&] { dialog.ShowSave(); }))
        return std::nullopt;
    const QString name = dialog.FileName;
    if (name.isEmpty())
        return std::nullopt;
    if (QFileInfo(name).isFile() &&
        MsgBox(name + QStringLiteral("已经存在。\r\n要替换她吗？"), vbYesNo, replaceTitle) != vbYes)
        return std::nullopt;
    return name;
}

void CommonDialog::ShowColor() {
    if (auto colour = dialogs().chooseColor(Color))
        Color = *colour;
    else
        cancelled();
}

namespace {
// Dialogs live on the heap behind a guard: the window they belong to may be unloaded while the
// dialog waits for the user. The unload closes it, and it counts as cancelled; should it be
// freed meanwhile, it counts as cancelled all the same.
template <class D> class Guarded {
public:
    explicit Guarded(D* d) : d_(d) {}
    ~Guarded() { delete d_.data(); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    D* operator->() const { return d_.data(); }
    // The dialog's result, or nothing when it was destroyed while open.
    std::optional<int> exec() {
        const vbrt::WaitingWithEvents waiting;
        const int result = d_->exec();
        if (!d_)
            return std::nullopt;
        return result;
    }

private:
    QPointer<D> d_;
};

// Beside its title a desktop's title bar holds the window's icon, its three buttons and the gaps
// between them: about five times as wide as the bar is tall.
constexpr int kTitleBarFurniture = 5;
// Padding above and below the title's text in a title bar.
constexpr int kTitleBarPadding = 4;

// How wide a title bar must be to show `title` whole: its text in bold (as title bars draw it)
// in the desktop's title font or the program's, whichever is wider, and its furniture.
int titleBarWidth(const QWidget& window, const QString& title) {
    int wide = 0;
    for (QFont font : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
        font.setBold(true);
        const QFontMetrics metrics(font);
        const int bar = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                 metrics.height() + 2 * kTitleBarPadding);
        wide = std::max(wide, metrics.horizontalAdvance(title) + kTitleBarFurniture * bar);
    }
    return wide;
}

// Qt sizes a message box for its prompt and buttons and leaves its title some fifty pixels in
// the program's font: under a desktop's window manager, which draws the title in a bolder font
// beside its buttons, the title of a box with a short prompt shows cut ("Tessa... ndel"). This
// box is at least as wide as its title bar needs, within the screen.
class TitledMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sets the box's size when it shows and each time its layout changes.
    bool event(QEvent* e) override {
        const bool handled = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible())
            widenForTitle();
        return handled;
    }
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        widenForTitle();
    }

private:
    void widenForTitle() {
        int wide = titleBarWidth(*this, windowTitle());
        if (const QScreen* s = screen())
            wide = std::min(wide, s->availableGeometry().width());
        if (width() >= wide)
            return;
        // A prompt that wraps takes fewer lines across the wider box.
        setFixedSize(wide, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wide)
                                                         : height());
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};
} // namespace

int QtDialogs::msgBox(const QString& prompt, int style, const QString& title) {
    Guarded box(new TitledMessageBox(parentWindow()));
    box->setWindowTitle(title);
    box->setText(prompt);
    const int icon = style & 0x70;
    box->setIcon(icon == vbCritical      ? QMessageBox::Critical
                 : icon == vbQuestion    ? QMessageBox::Question
                 : icon == vbExclamation ? QMessageBox::Warning
                 : icon == vbInformation ? QMessageBox::Information
                                         : QMessageBox::NoIcon);
    const int buttons = style & 0x0F;
    switch (buttons) {
    case vbYesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case vbYesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case vbOKCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box->setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec().value_or(QMessageBox::NoButton)) {
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    case QMessageBox::Ok:
        return vbOK;
    default:
        return dismissed(style);
    }
}

std::optional<QString> QtDialogs::inputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
    Guarded dialog(new QInputDialog(parentWindow()));
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    if (dialog.exec().value_or(QDialog::Rejected) != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

namespace {
std::optional<QString> chooseFile(const FileDialogRequest& r, bool save) {
    Guarded dialog(new QFileDialog(
        parentWindow(), r.title, r.initDir.isEmpty() ? r.fileName : r.initDir, qtFilter(r.filter)));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks its own overwrite question.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec().value_or(QDialog::Rejected) != QDialog::Accepted ||
        dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}
} // namespace

std::optional<QString> QtDialogs::openFile(const FileDialogRequest& r) {
    return chooseFile(r, false);
}

std::optional<QString> QtDialogs::saveFile(const FileDialogRequest& r) {
    return chooseFile(r, true);
}

std::optional<vbrt::Colour> QtDialogs::chooseColor(vbrt::Colour initial) {
    Guarded dialog(new QColorDialog(vbrt::toQColor(initial), parentWindow()));
    if (dialog.exec().value_or(QDialog::Rejected) != QDialog::Accepted)
        return std::nullopt;
    return vbrt::fromQColor(dialog->selectedColor());
}

std::optional<int> QtDialogs::popupMenu(const std::vector<MenuItem>& items) {
    Guarded menu(new QMenu(parentWindow()));
    std::vector<QAction*> actions;
    for (const MenuItem& item : items) {
        if (item.caption == QStringLiteral("-")) {
            actions.push_back(menu->addSeparator());
            continue;
        }
        QAction* a = menu->addAction(item.caption);
        a->setShortcut(QKeySequence(item.shortcut));
        a->setEnabled(item.enabled);
        actions.push_back(a);
    }
    QPointer<QAction> chosen;
    {
        const vbrt::WaitingWithEvents waiting;
        chosen = menu->exec(QCursor::pos());
    }
    if (!chosen)
        return std::nullopt;
    const auto it = std::find(actions.begin(), actions.end(), chosen.data());
    return it == actions.end() ? std::nullopt : std::optional<int>(int(it - actions.begin()));
}

} // namespace ui
