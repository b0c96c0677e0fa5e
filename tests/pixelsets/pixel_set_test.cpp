/*
 * Tests the pixel-set side: how the column and row boxes become steps, and how GridWalk visits the
 * drawing area. It also covers the text of a sampled colour, and writePixelSet, which writes one
 * line per column with a cell per row and the running count. The writer pauses through a Pacing
 * callback after each column and puts the file in place only once all of it is written. SetTail
 * chooses whether one more CR LF line follows. LiveColumn, which reads a column ahead, is checked
 * against Point.
 */
#include "app_fixture.h"
#include "canvas.h"
#include "pixelsets/pixel_set.h"
#include "ui/task.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace testing_support;
using pixelsets::Pacing;
using pixelsets::Steps;
using pixelsets::WriteStatus;

namespace {

// A box with no parent; each test sizes and paints it itself.
class PixelSetTest : public AppTest {
protected:
    ui::PictureBox area{nullptr, QStringLiteral("Picture1")};
};

// The column step is the width over the columns with the fraction dropped: 12000 / 800 gives 15,
// 10000 / 800 = 12.5 gives 12, and 100 / 30 gives 3. The row step is an int: 9000 / 600 gives 15
// and 100 / 7 gives 14. A leading space is accepted, and 600.7 rows still give 15. Counts below
// one, non-numbers, an empty box, a step under one (12000 / 20000) and 1e300 give no steps. A step
// too large for 16 bits is still given.
TEST_F(PixelSetTest, StepsComeFromTheBoxesOrNotAtAll) {
    struct Case {
        const char* columns;
        const char* rows;
        double width, height;
        std::optional<std::pair<double, int>> steps;
    };
    const Case cases[] = {
        {"800", "600", 12000, 9000, {{15, 15}}},
        {"800", "600", 10000, 9000, {{12, 15}}},
        {" 800", "600.7", 12000, 9000, {{15, 15}}},
        {"30", "7", 100, 100, {{3, 14}}},
        {"0.9", "600", 12000, 9000, std::nullopt},
        {"800", "0", 12000, 9000, std::nullopt},
        {"-800", "600", 12000, 9000, std::nullopt},
        {"abc", "600", 12000, 9000, std::nullopt},
        {"", "600", 12000, 9000, std::nullopt},
        {"800", "x", 12000, 9000, std::nullopt},
        {"20000", "600", 12000, 9000, std::nullopt}, // a step of 0
        {"800", "1e300", 12000, 9000, std::nullopt},
        {"1", "1", 12000, 40000, {{12000, 40000}}}, // no 16-bit step
    };
    for (const Case& c : cases) {
        const auto steps = pixelsets::stepsFromBoxes(QString::fromUtf8(c.columns),
                                                     QString::fromUtf8(c.rows), c.width, c.height);
        ASSERT_EQ(steps.has_value(), c.steps.has_value()) << c.columns << " " << c.rows;
        if (steps) {
            EXPECT_EQ(steps->column, c.steps->first) << c.columns;
            EXPECT_EQ(steps->row, c.steps->second) << c.rows;
        }
    }
}

// A column is visited only while its whole step fits in the outer width. Step 12 on 10000 reaches
// 9984, because 9984 + 12 ≤ 10000 but 9996 + 12 > 10000, so there are 833 columns. 12000 by 15
// ends at 11985 with 800 columns, and 100 by 3 ends at 96 with 33. Rows follow the same rule: 100
// by 14 gives 7.
TEST_F(PixelSetTest, TheWalkCoversTheOuterSizeByWholeSteps) {
    struct Case {
        int width, height;
        int columns, rows;
        double lastX;
    };
    const Case cases[] = {
        {12000, 9000, 800, 600, 11985}, {10000, 9000, 833, 600, 9984}, {100, 100, 33, 7, 96}};
    for (const Case& c : cases) {
        area.Move(0, 0, c.width, c.height);
        const auto steps =
            pixelsets::stepsFromBoxes(QString::number(c.width == 100 ? 30 : 800),
                                      QString::number(c.width == 100 ? 7 : 600), c.width, c.height);
        ASSERT_TRUE(steps);
        int columns = 0, rowsInLast = 0;
        double lastX = -1;
        // next() moves to the following column, and rows() calls back once per row with its index
        // and ordinate. Each call overwrites the three values, so they end as those of the last
        // column.
        for (pixelsets::GridWalk walk(area, *steps); walk.next();)
            walk.rows([&](int r, float) {
                columns = walk.column() + 1;
                rowsInLast = r + 1;
                lastX = walk.x();
            });
        EXPECT_EQ(columns, c.columns) << c.width;
        EXPECT_EQ(rowsInLast, c.rows) << c.width;
        EXPECT_EQ(lastX, c.lastX) << c.width;
    }
}

// A colour becomes six upper-case hex digits padded with zeros. -1, the value read outside the
// area, gives eight F digits, and 0x1234567 keeps all seven digits rather than being cut.
TEST_F(PixelSetTest, CellTextsAreSixUpperCaseDigitsOrEightOutsideTheArea) {
    const std::pair<vbrt::Colour, const char*> cases[] = {
        {0, "000000"},        {255, "0000FF"},  {0x00FF00, "00FF00"}, {0xFF0000, "FF0000"},
        {0xFFFFFF, "FFFFFF"}, {4095, "000FFF"}, {-1, "FFFFFFFF"},     {0x1234567, "1234567"},
    };
    for (const auto& [colour, text] : cases)
        EXPECT_EQ(pixelsets::cellText(colour), QString::fromLatin1(text)) << colour;
}

// 600 x 450 by 2 columns and 3 rows gives steps of 300 and 150. The result is two lines of three
// white cells, with counts 3 and 6.
TEST_F(PixelSetTest, AWhiteCanvasOfTwoColumnsOfThreeRows) {
    area.Move(0, 0, 600, 450);
    area.setBackColor(vbrt::RGB(255, 255, 255));
    const auto steps =
        pixelsets::stepsFromBoxes(QStringLiteral("2"), QStringLiteral("3"), 600, 450);
    ASSERT_TRUE(steps);
    ASSERT_EQ(ui::runInPlace(pixelsets::writePixelSet(path("new.txt"), area, *steps,
                                                      pixelsets::SetTail::None, Pacing::none()))
                  .status,
              WriteStatus::Written);
    EXPECT_EQ(read("new.txt"), "FFFFFF\tFFFFFF\tFFFFFF\t3\r\nFFFFFF\tFFFFFF\tFFFFFF\t6\r\n");

    // A replaced file ends with one more line whose text is CR LF, whatever it held before.
    write("old.txt", QByteArray(5000, 'x'));
    // None of the old 5000 bytes remain, so the new file replaces the old one whole rather than
    // overwriting it in place.
    ASSERT_EQ(ui::runInPlace(pixelsets::writePixelSet(path("old.txt"), area, *steps,
                                                      pixelsets::SetTail::CrLfLine, Pacing::none()))
                  .status,
              WriteStatus::Written);
    EXPECT_EQ(read("old.txt"),
              "FFFFFF\tFFFFFF\tFFFFFF\t3\r\nFFFFFF\tFFFFFF\tFFFFFF\t6\r\n\r\n\r\n");
}

TEST_F(PixelSetTest, ColoursRunningCountsAndTheBorderStrip) {
    canvas::size(area);
    canvas::paint(area, [](int c, int r) { return c == 1 && r == 2 ? 255 : vbrt::RGB(0, c, r); });
    // Five columns of 384 twips (25.6 pixels): the abscissas fall on pixels 0, 25, 51, 76 and
    // 102, so the first two read the same block.
    const auto steps = pixelsets::stepsFromBoxes(QStringLiteral("5"), QStringLiteral("3"),
                                                 canvas::kWidth, canvas::kHeight);
    ASSERT_TRUE(steps);
    ASSERT_EQ(ui::runInPlace(pixelsets::writePixelSet(path("set.txt"), area, *steps,
                                                      pixelsets::SetTail::None, Pacing::none()))
                  .status,
              WriteStatus::Written);
    // The first two lines both read canvas column 0, and the third reads column 1, whose row-2
    // point is 255 and shows as 0000FF. For RGB(0, c, r), r shows in the first pair and c in the
    // middle pair.
    const QByteArray expected = "000000\t010000\t020000\t3\r\n"
                                "000000\t010000\t020000\t6\r\n"
                                "000100\t010100\t0000FF\t9\r\n"
                                "000200\t010200\t020200\t12\r\n"
                                "000300\t010300\t020300\t15\r\n";
    EXPECT_EQ(read("set.txt"), expected);

    // Inner 36 x 26 pixels and steps of 4 pixels: the last abscissa is on the border strip.
    area.setPicture(QImage());
    area.setBackColor(0);
    area.Move(0, 0, 600, 450);
    const auto border =
        pixelsets::stepsFromBoxes(QStringLiteral("10"), QStringLiteral("1"), 600, 450);
    ASSERT_TRUE(border);
    ui::runInPlace(pixelsets::writePixelSet(path("border.txt"), area, *border,
                                            pixelsets::SetTail::None, Pacing::none()));
    // Splitting on LF leaves a CR at the end of each line and an empty piece after the last one,
    // so ten lines make eleven pieces. With a single row, the count equals the column number.
    // Column 9 falls on pixel 36, past the last inner pixel 35.
    const QList<QByteArray> lines = read("border.txt").split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[8], "000000\t9\r");
    EXPECT_EQ(lines[9], "FFFFFFFF\t10\r");
}

TEST_F(PixelSetTest, TheWriterWaitsAfterEveryColumnAndReplacesOnlyByACompleteFile) {
    canvas::size(area);
    const auto steps = pixelsets::stepsFromBoxes(QStringLiteral("4"), QStringLiteral("3"),
                                                 canvas::kWidth, canvas::kHeight);
    ASSERT_TRUE(steps);
    // While the walk waits, and after it was stopped, the file holds what it held before.
    for (const bool existed : {false, true}) {
        if (existed)
            write("set.txt", "the user's earlier set\r\n");
        const QByteArray before = existed ? read("set.txt") : QByteArray();
        int waits = 0;
        bool unchangedDuringWaits = true;
        // The callback lets the first wait pass and stops at the second, after one column, so the
        // writer reports Stopped after two waits. The target is checked at each wait and after the
        // stop, both when there was no earlier file and when there was one.
        const Pacing stopping{[&] {
            unchangedDuringWaits = unchangedDuringWaits && exists("set.txt") == existed &&
                                   (!existed || read("set.txt") == before);
            return ++waits < 2;
        }};
        EXPECT_EQ(ui::runInPlace(pixelsets::writePixelSet(path("set.txt"), area, *steps,
                                                          pixelsets::SetTail::CrLfLine, stopping))
                      .status,
                  WriteStatus::Stopped);
        EXPECT_EQ(waits, 2);
        EXPECT_TRUE(unchangedDuringWaits) << existed;
        EXPECT_EQ(exists("set.txt"), existed);
        EXPECT_EQ(existed ? read("set.txt") : QByteArray(), before);
    }
    EXPECT_EQ(files(), QStringList{"set.txt"});

    // A target that cannot be written fails and leaves nothing behind.
    QDir(dir.path()).mkdir("folder");
    // A path through missing folders and a path that is an existing directory both fail. The
    // directory stays a directory and stays empty, and the listing shows nothing beside set.txt.
    for (const char* target : {"no/such/folder/set.txt", "folder"})
        EXPECT_EQ(ui::runInPlace(pixelsets::writePixelSet(path(target), area, *steps,
                                                          pixelsets::SetTail::None, Pacing::none()))
                      .status,
                  WriteStatus::Failed)
            << target;
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_EQ(files(), QStringList{"set.txt"});
    EXPECT_TRUE(QDir(path("folder")).isEmpty());
}

// A 3000-twip square with steps of 15 gives 200 columns of 200 rows, over 200000 bytes. The
// expected text is rebuilt from GridWalk and Point with the same running count, followed by the
// CrLfLine tail.
TEST_F(PixelSetTest, AFileOfManyBatchesHoldsEveryColumnInOrderThenItsTail) {
    // 40,000 samples, several batches of lines: the file is what Point gives, sample by sample.
    area.Move(0, 0, 3000, 3000);
    QImage img(area.innerWidthPx(), area.innerHeightPx(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    area.setPicture(img);
    const Steps steps{15, 15};
    QByteArray expected;
    int count = 0;
    for (pixelsets::GridWalk walk(area, steps); walk.next();) {
        walk.rows([&](int, float y) {
            expected += pixelsets::cellText(area.Point(walk.x(), y)).toLatin1() + '\t';
            ++count;
        });
        expected += QByteArray::number(count) + "\r\n";
    }
    ASSERT_GT(expected.size(), 200000);
    EXPECT_EQ(ui::runInPlace(pixelsets::writePixelSet(path("set.txt"), area, steps,
                                                      pixelsets::SetTail::CrLfLine, Pacing::none()))
                  .status,
              WriteStatus::Written);
    EXPECT_EQ(read("set.txt"), expected + "\r\n\r\n");
}

} // namespace

// The border, the -10 to 10 scale with y pointing up, and a step of 0.37 user units make the
// sampled pixels irregular. Every read must equal Point, including after a dot drawn just before
// begin, so a column read before begin would fail.
TEST_F(PixelSetTest, ColumnsReadAheadGiveWhatPointGivesAndSeeDrawingBetweenColumns) {
    // A user scale on a box with a border, columns at a step that is no whole pixel, and a
    // dot drawn between two columns, as an event may draw while a walk waits.
    area.setBorderStyle(1);
    area.Move(0, 0, 1500, 1200);
    area.Scale(-10, 10, 10, -10);
    QImage img(area.innerWidthPx(), area.innerHeightPx(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) % 256));
    area.setPicture(img);
    // The dots below then go into the shown image in place.
    area.PSet(-9, -9, vbrt::RGB(9, 9, 9));

    struct Case {
        double step;
        int drawBefore; // the column before which a dot is drawn; -1 for none
    };
    for (const Case c : {Case{0.37, -1}, Case{0.37, 5}, Case{0.37, 17}, Case{2.5, 3}}) {
        pixelsets::LiveColumn live(area, c.step);
        int column = 0;
        for (double x = -10; x <= 10; x += c.step, ++column) {
            if (column == c.drawBefore)
                area.PSet(x, 2, vbrt::RGB(1, 2, 3));
            live.begin(x);
            int r = 0;
            // Rows run from 10 down to -10 in halves, 41 rows; the float steps of 0.5 stay exact.
            for (float y = 10; y >= -10; y -= 0.5f, ++r)
                ASSERT_EQ(live.at(r, y), area.Point(x, y)) << c.step << " " << x << " " << y;
        }
    }
}
