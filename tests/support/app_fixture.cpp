/*
 * Gives each test a fresh temporary folder as the program's folder, a 1366×768 screen, no clock
 * offset and virtual time starting at a fixed moment; TearDown checks that every scripted dialog
 * was shown, then undoes the rest. The helpers read, write, list and check files by name inside
 * that folder, copy generated assets from the test binary's folder, and move virtual time forward.
 */
#include "app_fixture.h"

#include "shell/forms.h"
#include "ui/clock.h"
#include "ui/event_loop.h"
#include "ui/screen.h"
#include "vbrt/apppath.h"
#include "vbrt/retired.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

namespace testing_support {

void AppTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    shell::resetAll();
    vbrt::setAppPath(dir.path());
    ui::Screen::setPixelSize(QSize(1366, 768));
    ui::Clock::instance().clearOffset();
    ui::EventLoop::instance().useVirtualTime(QDateTime(QDate(2026, 12, 8), QTime(9, 5, 7)));
}

void AppTest::TearDown() {
    dialogs.verifyAllShown();
    shell::resetAll();
    vbrt::freeRetired();
    // Runs pending deleteLater deletions now, so they do not spill into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::Clock::instance().clearOffset();
    ui::EventLoop::instance().useRealTime();
    ui::Screen::setPixelSize(QSize());
    vbrt::setAppPath(QString());
}

QString AppTest::path(const QString& name) const {
    return dir.filePath(name);
}

QByteArray AppTest::read(const QString& name) const {
    QFile f(path(name));
    // A missing or unreadable file reads as an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void AppTest::write(const QString& name, const QByteArray& bytes) const {
    // Creates missing parent folders, so a name like "sub/a.txt" can be written.
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool AppTest::exists(const QString& name) const {
    return QFile::exists(path(name));
}

QStringList AppTest::files() const {
    // Lists names only, sorted by name, including hidden files and leaving out folders.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void AppTest::installAsset(const QString& name) const {
    const QString from = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(path(name));
    ASSERT_TRUE(QFile::copy(from, path(name))) << "missing generated asset " << name.toStdString();
}

void AppTest::advance(double seconds) {
    ui::EventLoop::instance().advance(seconds);
}

} // namespace testing_support
