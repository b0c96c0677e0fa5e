// The message log on the disk: the archive, the snapshots, the note of what the archive has
// and the room set aside for a full disk.

#include "alarmpoint/log_archive.h"

#include "vbrt/apppath.h"
#include "vbrt/file_reader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace alarmpoint {

namespace {
const QString kNoteFile = QStringLiteral("\\recordarchive.mark");
const QString kReserveFile = QStringLiteral("\\recordarchive.reserve");
// A snapshot of an empty log.
const QByteArray kEmptySnapshot = QByteArrayLiteral("\r\n");
// Far more than a snapshot of the largest log the window keeps.
constexpr qint64 kSnapshotReadLimit = 64 * 1024 * 1024;
// The archive grows for years; it is read only at the places the note names.
constexpr qint64 kArchiveReadLimit = std::numeric_limits<qint64>::max();
// The bytes before an append's start and at its end by which the note knows the append.
constexpr qint64 kEdgeBytes = 64;
// How much of the archive's end is searched for a snapshot the note does not know, where the
// note cannot say where the program's appends it missed begin: more than the window ever gives
// up at once.
constexpr qint64 kRecentArchiveBytes = 16 * 1024 * 1024;

QByteArray fingerprintOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

bool holdsNoText(QByteArrayView bytes) {
    return bytes.isEmpty() || bytes == kEmptySnapshot;
}

// The log's text in a snapshot, without the line end every snapshot closes with.
QByteArrayView textOf(QByteArrayView snapshot) {
    return snapshot.endsWith(kEmptySnapshot) ? snapshot.chopped(kEmptySnapshot.size()) : snapshot;
}

// On a full disk the two snapshots and the room set aside are all the log has: a snapshot
// written needs room for itself beside the two, as the archive of the whole log does. Twice
// the largest snapshot lets the log grow by a third after the disk filled.
qint64 reserveFor(qint64 largestSnapshot) {
    return 2 * largestSnapshot + LogArchive::kLeastReserve;
}

// The archive as it stands: which file it is and its size.
struct ArchiveFile {
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0;
};

ArchiveFile archiveFile() {
    struct stat st {};
    if (::stat(QFile::encodeName(LogArchive::archivePath()).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size)};
}

// The archive's bytes from `from` on, `length` of them or as many as it has; none when it
// cannot be read.
QByteArray readArchive(qint64 from, qint64 length) {
    vbrt::ReadResult failed;
    const std::unique_ptr<QFile> archive =
        vbrt::openFile(LogArchive::archivePath(), kArchiveReadLimit, failed);
    if (!archive || !archive->seek(from))
        return {};
    return archive->read(length);
}

// The bytes the archive holds just before `at`, as many as the note knows them by.
QByteArray edgeBytesBefore(qint64 at) {
    const qint64 from = std::max<qint64>(0, at - kEdgeBytes);
    return from < at ? readArchive(from, at - from) : QByteArray();
}

// Md5 of the bytes the archive holds just before `at`.
QByteArray edgeBefore(qint64 at) {
    return fingerprintOf(edgeBytesBefore(at));
}

// Whether the archive's bytes before `at` end with `text`, line ends aside: `text` found at
// `at` may then stand there without having been appended, moved there from just before by a
// job that shifted an archive that repeats itself.
bool standsJustBefore(qint64 at, QByteArrayView text) {
    const auto chopLineEnd = [](QByteArrayView bytes) {
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        return bytes;
    };
    const QByteArrayView line = chopLineEnd(text);
    const qint64 from = std::max<qint64>(0, at - text.size() - 2);
    const QByteArray before = readArchive(from, at - from);
    return chopLineEnd(before).endsWith(line);
}

// A text found at `at` of `bytes` ends a line there: it ends with a line end, or one follows,
// or the bytes end.
bool endsALine(QByteArrayView bytes, qsizetype at, QByteArrayView text) {
    const qsizetype end = at + text.size();
    return text.endsWith('\n') || end == bytes.size() || bytes[end] == '\r' || bytes[end] == '\n';
}

// Whether every byte of `found`, where an append began, is one it wrote: as `held`, its first
// bytes, has them, or a zero where the file system set the size before the data came.
bool onlyOwnBytes(QByteArrayView found, QByteArrayView held) {
    for (qsizetype i = 0; i < found.size(); ++i)
        if (found[i] != '\0' && (i >= held.size() || found[i] != held[i]))
            return false;
    return true;
}

// How many leading bytes of `unarchived`, what a snapshot holds beyond what the note says the
// archive has of it, the archive holds at `from`, where the program's next append after the
// note went: all of them where its text stands there up to a line's end (appended whole, or
// by a trim, which leaves out the line end a snapshot closes with), else as many as run from
// there to the archive's end, up to a line's end (what trims took before the program ended).
// The note told of no append going there: text the archive already ended with at `from`
// proves none, as a job that shifted the archive by its length, with a line added after it,
// leaves it there too.
qint64 archivedAt(qint64 from, QByteArrayView unarchived) {
    const qint64 size = archiveFile().size;
    if (from >= size || holdsNoText(unarchived))
        return 0;
    const QByteArray bytes = readArchive(from, std::min(size - from, unarchived.size() + 1));
    const QByteArrayView text = textOf(unarchived);
    QByteArrayView found;
    if (bytes.startsWith(text) && endsALine(bytes, 0, text))
        found = unarchived;
    else if (bytes.size() == size - from && bytes.endsWith('\n') && unarchived.startsWith(bytes))
        found = bytes;
    return found.isEmpty() || standsJustBefore(from, found) ? 0 : found.size();
}

// How many leading bytes of a snapshot the archive holds from `from` on, found by their bytes
// alone, and only as lines of their own, never as the end of a longer line: all of them where
// its text stands there up to a line's end, else the longest start of it, to a line's end,
// that the archive ends with. A line begins at `from` itself when `placed` (the program's
// appends that the note missed begin there), else only where the archive begins or after a
// line's end.
qint64 archivedWithin(qint64 from, QByteArrayView snapshot, bool placed) {
    const qint64 size = archiveFile().size;
    if (holdsNoText(snapshot))
        return snapshot.size();
    if (from >= size)
        return 0;
    // The byte before `from` too, which says whether a line begins there.
    const qint64 lead = from > 0 ? 1 : 0;
    const QByteArray read = readArchive(from - lead, size - from + lead);
    const QByteArrayView bytes(read);
    if (bytes.size() <= lead)
        return 0;
    const auto startsALine = [&](qsizetype at) {
        return (at == lead && (placed || from == 0)) || (at > 0 && bytes[at - 1] == '\n');
    };
    const QByteArrayView text = textOf(snapshot);
    for (qsizetype at = bytes.indexOf(text, lead); at >= 0; at = bytes.indexOf(text, at + 1))
        if (startsALine(at) && endsALine(bytes, at, text))
            return snapshot.size();
    for (qsizetype end =
             snapshot.lastIndexOf('\n', std::min(snapshot.size(), bytes.size() - lead) - 1);
         end >= 0; end = end > 0 ? snapshot.lastIndexOf('\n', end - 1) : -1) {
        const qsizetype at = bytes.size() - (end + 1);
        if (startsALine(at) && bytes.sliced(at) == snapshot.first(end + 1))
            return end + 1;
    }
    return 0;
}

// Where the program's appends that the note missed, because it could not be written, went: at
// the size the note last saw (`notedSize`, with Md5 `notedTail` of its last bytes then), where
// the archive still ends that stretch as the note saw it; none when it cannot say. An archive
// that still ends as the note saw it got none: what a job did before its end shifts the bytes
// at that size, and where the archive repeats itself they look like the appends' (an append of
// the very bytes it ended with cannot be told from none, and its text is archived again). A
// note of the version before, without the last bytes, vouches for no byte past its size.
std::optional<qint64> whereMissedAppendsWent(std::optional<qint64> notedSize,
                                             const QByteArray& notedTail) {
    const qint64 size = archiveFile().size;
    if (!notedSize || size < *notedSize)
        return std::nullopt;
    if (notedTail.isEmpty())
        return size == *notedSize ? std::optional(size) : std::nullopt;
    if (edgeBefore(size) == notedTail)
        return size;
    if (edgeBefore(*notedSize) == notedTail)
        return notedSize;
    return std::nullopt;
}

// How many leading bytes of the newest snapshot the archive has; `noted` is what the note says
// of it, none when it does not know it. The note's word stands for the archive as far as the
// size it last saw; where the program's appends it missed went, only what follows is looked
// at. Bytes found elsewhere, or inside a longer line, may be an older line that says the same
// (a reply the server gives again and again), and are not taken as archived.
qint64 archivedOfTheNewest(const QByteArray& snapshot, std::optional<qint64> noted,
                           std::optional<qint64> notedSize, const QByteArray& notedTail) {
    const qint64 size = archiveFile().size;
    const std::optional<qint64> missed = whereMissedAppendsWent(notedSize, notedTail);
    const qint64 recent = std::max<qint64>(0, size - snapshot.size() - kRecentArchiveBytes);
    if (missed && noted) {
        const qint64 floor = std::clamp<qint64>(*noted, 0, snapshot.size());
        return floor + archivedAt(*missed, QByteArrayView(snapshot).sliced(floor));
    }
    if (missed)
        return archivedWithin(std::max(*missed, recent), snapshot, *missed >= recent);
    // Where the note cannot say where the appends it missed begin, a snapshot it knows keeps
    // its word; one it does not know is looked for in the archive's end.
    return noted ? *noted : archivedWithin(recent, snapshot, false);
}
} // namespace

// An append to the archive, as the note keeps it while it is under way.
struct LogArchive::PendingAppend {
    // The file it goes to.
    quint64 device = 0, inode = 0;
    qint64 at = 0, length = 0;
    // Md5 of the bytes before `at`; Md5 of the append's last bytes.
    QByteArray before, tail;
    // The snapshot that holds the append's first bytes, by which a torn append is known for
    // the program's own byte for byte as far as it holds them; none when no snapshot does.
    std::optional<Source> source;
    // The whole log goes: every snapshot is archived once it is whole.
    bool whole = false;
    // The archive ended with the append's last bytes already before it: its end then tells
    // nothing of the append.
    bool repeatsTheEnd = false;
};

// The note: the serial of the newest snapshot, an append under way, and the snapshots by
// what they hold, with how many of their leading bytes the archive has before that append and
// once it is whole (the same when none is under way). A snapshot being written is there
// beside what its file held before.
struct LogArchive::Note {
    struct Entry {
        int file = 0; // 1: record1.txt, 2: record2.txt
        quint64 serial = 0;
        qint64 size = 0;
        QByteArray fingerprint;
        qint64 before = 0, after = 0;
    };
    quint64 serial = 0;
    // The archive's size when the note was written, and Md5 of its last bytes; none in a note
    // of the versions before.
    std::optional<qint64> archiveSize;
    QByteArray archiveTail;
    std::optional<PendingAppend> append;
    std::vector<Entry> entries;

    QByteArray encode() const {
        QByteArray text = "serial " + QByteArray::number(serial) + '\n';
        if (archiveSize)
            text += "archive " + QByteArray::number(*archiveSize) + '\n';
        if (!archiveTail.isEmpty())
            text += "archivetail " + archiveTail.toHex() + '\n';
        if (append) {
            const Source source = append->source.value_or(Source{});
            text += "append " + QByteArray::number(append->device) + ' ' +
                    QByteArray::number(append->inode) + ' ' + QByteArray::number(append->at) + ' ' +
                    QByteArray::number(append->length) + ' ' + append->before.toHex() + ' ' +
                    append->tail.toHex() + ' ' + QByteArray::number(source.file) + ' ' +
                    QByteArray::number(source.offset) + ' ' + QByteArray::number(source.length) +
                    ' ' + source.fingerprint.toHex() + '\n';
            // A line of its own, which the versions before pass over.
            text += "appendrepeats " + QByteArray::number(int(append->repeatsTheEnd)) + '\n';
        }
        for (const Entry& e : entries)
            text += "snapshot " + QByteArray::number(e.file) + ' ' + QByteArray::number(e.serial) +
                    ' ' + QByteArray::number(e.size) + ' ' + e.fingerprint.toHex() + ' ' +
                    QByteArray::number(e.before) + ' ' + QByteArray::number(e.after) + '\n';
        return text;
    }

    // None for a note in any other form, such as that of an earlier version.
    static std::optional<Note> decode(const QByteArray& text) {
        Note n;
        bool serialSeen = false, ok = true;
        std::optional<bool> repeatsTheEnd;
        const auto number = [&ok](const QByteArray& word) {
            bool read = false;
            const qint64 value = word.toLongLong(&read);
            ok = ok && read && value >= 0;
            return value;
        };
        const auto unsignedNumber = [&ok](const QByteArray& word) {
            bool read = false;
            const quint64 value = word.toULongLong(&read);
            ok = ok && read;
            return value;
        };
        for (const QByteArray& line : text.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() == 2 && w[0] == "serial") {
                n.serial = unsignedNumber(w[1]);
                serialSeen = true;
            } else if (w.size() == 2 && w[0] == "archive") {
                n.archiveSize = number(w[1]);
            } else if (w.size() == 2 && w[0] == "archivetail") {
                n.archiveTail = QByteArray::fromHex(w[1]);
            } else if ((w.size() == 8 || w.size() == 11) && w[0] == "append") {
                // Eight words: a note of the version before, which named no snapshot.
                PendingAppend& a = n.append.emplace();
                a.device = unsignedNumber(w[1]);
                a.inode = unsignedNumber(w[2]);
                a.at = number(w[3]);
                a.length = number(w[4]);
                a.before = QByteArray::fromHex(w[5]);
                a.tail = QByteArray::fromHex(w[6]);
                if (w.size() == 11 && number(w[7]) != 0)
                    a.source = Source{int(number(w[7])), number(w[8]), number(w[9]),
                                      QByteArray::fromHex(w[10])};
            } else if (w.size() == 2 && w[0] == "appendrepeats") {
                repeatsTheEnd = number(w[1]) != 0;
            } else if (w.size() == 7 && w[0] == "snapshot") {
                n.entries.push_back({int(number(w[1])), unsignedNumber(w[2]), number(w[3]),
                                     QByteArray::fromHex(w[4]), number(w[5]), number(w[6])});
            }
            if (!ok)
                return std::nullopt;
        }
        if (!serialSeen)
            return std::nullopt;
        // A note of the versions before: an append of 64 bytes or more repeated the archive's
        // end where their Md5s are the same; a shorter one may have.
        if (n.append)
            n.append->repeatsTheEnd = repeatsTheEnd.value_or(n.append->length < kEdgeBytes ||
                                                             n.append->before == n.append->tail);
        return n;
    }

    // The newest entry of the file that names what it holds.
    const Entry* find(int file, QByteArrayView fingerprint, qint64 size) const {
        const Entry* found = nullptr;
        for (const Entry& e : entries)
            if (e.file == file && e.size == size && e.fingerprint == fingerprint &&
                (!found || e.serial > found->serial))
                found = &e;
        return found;
    }
};

// Whether the archive holds the append the note tells of, in this order of proof.
//
// Where nothing but the program touched the archive since (its own file, its size the one
// before or after the append, the bytes before it as noted), the note's word is exact: the
// append stands whole where it went or was not made, however much of the archive's end it
// repeats. A kill or a power cut may also have torn it: it is cut back only where every byte
// from its start to the file's end is the program's own, its bytes as the snapshot they came
// from holds them, or zeros where the file system set the size before the data came.
//
// Where a job changed the archive, the append was made only where its bytes stand where they
// could not stand without it: at its noted place after the noted bytes, whole, or all its
// lines but those its last bytes touch (a job edited or took out its later lines); or ending
// the archive, where the archive did not end so already before it (a job cut, edited or put
// in lines before). A line taken out of it stays out. Anything else, the archive replaced or
// rotated, a line put in among its last bytes, is made again: a copy too many, never a line
// lost.
LogArchive::AppendFound LogArchive::findAppend(const PendingAppend& a, QByteArrayView held) {
    const ArchiveFile file = archiveFile();
    if (!file.exists)
        return AppendFound::NotMade;
    const qint64 end = a.at + a.length;
    if (file.size >= a.at && edgeBefore(a.at) == a.before) {
        if (file.size == a.at)
            return AppendFound::NotMade;
        const QByteArray found = readArchive(a.at, std::min(file.size, end) - a.at);
        if (found.size() != std::min(file.size, end) - a.at)
            return AppendFound::NotMade;
        const bool whole =
            held.size() == a.length
                ? found == held
                : found.startsWith(held) && fingerprintOf(found.right(kEdgeBytes)) == a.tail;
        if (file.size >= end && whole)
            return AppendFound::Whole;
        const bool ownFile = file.device == a.device && file.inode == a.inode;
        if (ownFile && file.size <= end && onlyOwnBytes(found, held))
            return AppendFound::Torn;
        const qsizetype firstLines = a.length > kEdgeBytes && held.size() >= a.length - kEdgeBytes
                                         ? held.first(a.length - kEdgeBytes).lastIndexOf('\n') + 1
                                         : 0;
        if (firstLines > 0 && found.startsWith(held.first(firstLines)))
            return AppendFound::Edited;
    }
    const qint64 last = std::min(kEdgeBytes, a.length);
    const bool endsWithIt = !a.repeatsTheEnd && file.size >= last &&
                            fingerprintOf(readArchive(file.size - last, last)) == a.tail;
    return endsWithIt ? AppendFound::Edited : AppendFound::NotMade;
}

qint64 LogArchive::Snapshot::archivedOf(qint64 streamArchived) const {
    qint64 archived = floor;
    if (start)
        archived = std::max(archived, streamArchived - *start);
    return std::clamp<qint64>(archived, 0, size);
}

LogArchive::LogArchive() : note_(notePath()), reserve_(vbrt::appFile(kReserveFile)) {}

QString LogArchive::archivePath() {
    return vbrt::appFile(QStringLiteral("\\") + kArchiveFile);
}

QString LogArchive::snapshotPath(bool second) {
    return vbrt::appFile(second ? QStringLiteral("\\record2.txt")
                                : QStringLiteral("\\record1.txt"));
}

QString LogArchive::notePath() {
    return vbrt::appFile(kNoteFile);
}

std::optional<LogArchive::Unarchived> LogArchive::archiveWhatTheSnapshotsKept() {
    // The program's folder may have changed since this was made (tests).
    note_ = vbrt::SmallRecord(notePath());
    reserve_ = vbrt::RoomReserve(vbrt::appFile(kReserveFile));
    snapshots_ = {};
    serial_ = 0;
    streamArchived_ = 0;
    givenBack_.reset();
    newest_.reset();
    newestBytes_.clear();
    // Made while the disk has room, so that the note can be written once it has none.
    note_.prepare();

    const std::optional<QByteArray> record = note_.read();
    const std::optional<Note> note = record ? Note::decode(*record) : std::nullopt;
    // The archive's size once what the note tells of was done, and Md5 of its last bytes then.
    std::optional<qint64> notedSize;
    QByteArray notedTail;
    if (note) {
        serial_ = note->serial;
        notedSize = note->archiveSize;
        notedTail = note->archiveTail;
    }

    std::array<QByteArray, 2> kept;
    std::array<bool, 2> present{}, unknown{};
    for (int k = 0; k < 2; ++k) {
        vbrt::ReadResult read = vbrt::readFile(snapshotPath(k == 1), kSnapshotReadLimit);
        if (!read)
            continue;
        snapshots_[size_t(k)].fingerprint = fingerprintOf(read.bytes);
        snapshots_[size_t(k)].size = read.bytes.size();
        present[size_t(k)] = true;
        largestSnapshot_ = std::max(largestSnapshot_, qint64(read.bytes.size()));
        kept[size_t(k)] = std::move(read.bytes);
    }

    bool appendWhole = true; // with none under way, the entries hold for the archive as it is
    if (note && note->append) {
        const PendingAppend& a = *note->append;
        QByteArrayView held;
        for (int k = 0; k < 2 && a.source; ++k)
            if (present[size_t(k)] && a.source->file == k + 1 &&
                a.source->fingerprint == snapshots_[size_t(k)].fingerprint &&
                a.source->length <= a.length &&
                a.source->offset + a.source->length <= kept[size_t(k)].size())
                held = QByteArrayView(kept[size_t(k)]).sliced(a.source->offset, a.source->length);
        const AppendFound found = findAppend(a, held);
        if (found == AppendFound::Torn)
            vbrt::cutFileTo(archivePath(), a.at);
        appendWhole = found == AppendFound::Whole || found == AppendFound::Edited;
        if (notedSize && appendWhole) {
            // The archive as the note would have seen it once the append was done.
            notedSize = found == AppendFound::Whole ? a.at + a.length : archiveFile().size;
            notedTail = edgeBefore(*notedSize);
        }
    }
    for (int k = 0; k < 2; ++k) {
        Snapshot& s = snapshots_[size_t(k)];
        const Note::Entry* e =
            note && present[size_t(k)] ? note->find(k + 1, s.fingerprint, s.size) : nullptr;
        unknown[size_t(k)] = present[size_t(k)] && !e;
        if (!e)
            continue;
        s.serial = e->serial;
        s.floor = appendWhole ? e->after : e->before;
    }
    keepRoomAside();

    // A snapshot the note does not know was written after the note was last: it is newer than
    // those it knows. Two such are told apart by their times, and, as on file systems with
    // coarse times, by their length.
    const auto newer = [&](int a, int b) {
        if (!present[size_t(b)])
            return true;
        if (unknown[size_t(a)] != unknown[size_t(b)])
            return unknown[size_t(a)];
        if (!unknown[size_t(a)])
            return snapshots_[size_t(a)].serial > snapshots_[size_t(b)].serial;
        const QDateTime ta = QFileInfo(snapshotPath(a == 1)).lastModified();
        const QDateTime tb = QFileInfo(snapshotPath(b == 1)).lastModified();
        return ta != tb ? ta > tb : snapshots_[size_t(a)].size >= snapshots_[size_t(b)].size;
    };
    std::optional<int> newest;
    for (int k = 0; k < 2; ++k)
        if (present[size_t(k)] && (!newest || newer(k, *newest)))
            newest = k;
    if (!newest) {
        writeNote(nullptr, 0, nullptr);
        return std::nullopt;
    }
    const int older = 1 - *newest;
    // From now on the note knows both, the older first.
    for (int k : {older, *newest})
        if (unknown[size_t(k)])
            snapshots_[size_t(k)].serial = ++serial_;
    Snapshot& s = snapshots_[size_t(*newest)];
    s.floor = archivedOfTheNewest(kept[size_t(*newest)],
                                  unknown[size_t(*newest)] ? std::nullopt : std::optional(s.floor),
                                  notedSize, notedTail);
    // The older snapshot holds an earlier state of the same log: what it has beyond the
    // archive, the newer one has too.
    snapshots_[size_t(older)].floor = snapshots_[size_t(older)].size;

    const QByteArray rest = kept[size_t(*newest)].mid(s.archivedOf(0));
    if (holdsNoText(rest)) {
        s.floor = s.size;
        writeNote(nullptr, 0, nullptr);
        return std::nullopt;
    }
    const vbrt::WriteResult r =
        archiveWhole(rest, Source{*newest + 1, s.archivedOf(0), rest.size(), s.fingerprint});
    if (r)
        return std::nullopt;
    givenBack_ = *newest;
    return Unarchived{rest, r};
}

void LogArchive::keptTextIsInTheLogFrom(qint64 at) {
    if (!givenBack_)
        return;
    Snapshot& s = snapshots_[size_t(*givenBack_)];
    s.start = streamArchived_ + at - s.floor;
    givenBack_.reset();
}

// Written ahead of the change it tells of, so that, however the program ends, the note knows
// every snapshot and append that may be on the disk. A snapshot it names no more is one the
// program left behind.
void LogArchive::writeNote(const PendingAppend* append, int pendingFile, const Snapshot* pending) {
    Note n;
    n.serial = serial_;
    n.archiveSize = archiveFile().size;
    n.archiveTail = edgeBefore(*n.archiveSize);
    if (append)
        n.append = *append;
    const auto add = [&](int k, const Snapshot& s) {
        const qint64 before = s.archivedOf(streamArchived_);
        qint64 after = before;
        if (append)
            after = append->whole ? s.size : s.archivedOf(streamArchived_ + append->length);
        n.entries.push_back({k + 1, s.serial, s.size, s.fingerprint, before, after});
    };
    for (int k = 0; k < 2; ++k)
        if (snapshots_[size_t(k)].serial != 0)
            add(k, snapshots_[size_t(k)]);
    if (pending)
        add(pendingFile, *pending);
    noteRefusal_ = note_.write(n.encode());
}

template <class Write> vbrt::WriteResult LogArchive::usingTheReserve(qint64 bytes, Write write) {
    vbrt::WriteResult r = write();
    if (!r && vbrt::diskWasFull(r) && reserve_.release(bytes))
        r = write();
    if (!r && vbrt::diskWasFull(r) && reserve_.releaseAll())
        r = write();
    return r;
}

vbrt::WriteResult LogArchive::writeSnapshot(bool second, const QByteArray& bytes) {
    const int k = second ? 1 : 0;
    const Snapshot next{++serial_, fingerprintOf(bytes), bytes.size(), 0, streamArchived_};
    writeNote(nullptr, k, &next);
    const vbrt::WriteResult r = usingTheReserve(
        bytes.size(), [&] { return vbrt::replaceFile(snapshotPath(second), bytes); });
    if (!r)
        return r;
    snapshots_[size_t(k)] = next;
    newest_ = k;
    newestBytes_ = bytes;
    largestSnapshot_ = std::max(largestSnapshot_, qint64(bytes.size()));
    return r;
}

std::optional<LogArchive::Source> LogArchive::sourceOf(QByteArrayView bytes) const {
    if (!newest_)
        return std::nullopt;
    const Snapshot& s = snapshots_[size_t(*newest_)];
    // The log's oldest text stands there in it, as far as the log has not changed since.
    const qint64 at = s.start ? streamArchived_ - *s.start : -1;
    if (at < 0 || at > newestBytes_.size())
        return std::nullopt;
    const QByteArrayView held = QByteArrayView(newestBytes_).sliced(at);
    const qint64 length =
        std::mismatch(bytes.begin(), bytes.begin() + std::min(bytes.size(), held.size()),
                      held.begin())
            .first -
        bytes.begin();
    if (length == 0)
        return std::nullopt;
    return Source{*newest_ + 1, at, length, s.fingerprint};
}

bool LogArchive::snapshotHolds(QByteArrayView bytes) const {
    const std::optional<Source> source = sourceOf(bytes);
    return source && source->length == bytes.size();
}

void LogArchive::keepRoomAside() {
    reserve_.growTo(reserveFor(largestSnapshot_));
}

vbrt::WriteResult LogArchive::archiveOldest(const QByteArray& bytes) {
    return appendOnce(bytes, Reach::Oldest, sourceOf(bytes));
}

vbrt::WriteResult LogArchive::archiveWhole(const QByteArray& bytes) {
    return archiveWhole(bytes, sourceOf(bytes));
}

// Once the whole log is archived the disk's room goes first to the archive.
vbrt::WriteResult LogArchive::archiveWhole(const QByteArray& bytes,
                                           const std::optional<Source>& source) {
    const vbrt::WriteResult r =
        usingTheReserve(bytes.size(), [&] { return appendOnce(bytes, Reach::Whole, source); });
    if (r)
        emptySnapshots();
    return r;
}

void LogArchive::logEditedByUser() {
    for (Snapshot& s : snapshots_) {
        s.floor = s.archivedOf(streamArchived_);
        s.start.reset();
    }
}

vbrt::WriteResult LogArchive::appendOnce(const QByteArray& bytes, Reach reach,
                                         const std::optional<Source>& source) {
    ArchiveFile file = archiveFile();
    // Made first, so that the note can name the file the append goes to.
    if (!file.exists) {
        if (const vbrt::WriteResult made = vbrt::appendToFile(archivePath(), {}); !made)
            return made;
        file = archiveFile();
    }
    const QByteArray edge = edgeBytesBefore(file.size);
    const QByteArray last = bytes.right(kEdgeBytes);
    const PendingAppend pending{.device = file.device,
                                .inode = file.inode,
                                .at = file.size,
                                .length = bytes.size(),
                                .before = fingerprintOf(edge),
                                .tail = fingerprintOf(last),
                                .source = source,
                                .whole = reach == Reach::Whole,
                                .repeatsTheEnd = edge.endsWith(last)};
    // Without the note the append still goes: the next opening then reads off the archive
    // what it has of the snapshots.
    writeNote(&pending, 0, nullptr);
    const vbrt::WriteResult r = vbrt::appendToFile(archivePath(), bytes);
    if (!r)
        return r;
    if (reach == Reach::Oldest) {
        streamArchived_ += bytes.size();
    } else {
        for (Snapshot& s : snapshots_) {
            s.floor = s.size;
            s.start.reset();
        }
    }
    writeNote(nullptr, 0, nullptr);
    return r;
}

// Snapshots that cannot be emptied are no harm: the note says the archive has what they hold.
void LogArchive::emptySnapshots() {
    for (bool second : {true, false})
        writeSnapshot(second, kEmptySnapshot);
}

} // namespace alarmpoint
