/*
 * Tests the passes that draw a set back onto a box. These draw changed points in their own colour
 * or a pen colour, compare two sets with a chosen sample test, overlay colours from another set,
 * and draw each set cell in its own colour. Form2's chonghua loads a file into set A and then
 * marks its changes. redrawChanged and ownColourRedraw wait after each column and return false
 * when the callback stops them. The box is repainted grey before each pass, so an undrawn point
 * still reads kGrey.
 */
#include "app/module1.h"
#include "app_fixture.h"
#include "canvas.h"
#include "imaging/image_comparison.h"
#include "pixelsets/redraw.h"
#include "shell/form2.h"
#include "shell/forms.h"
#include "ui/task.h"

using namespace testing_support;
using namespace pixelsets;

namespace {

// A background colour that no tested cell decodes to, so an undrawn point can be told apart from a
// drawn one.
constexpr vbrt::Colour kGrey = vbrt::RGB(1, 2, 3);
constexpr vbrt::Colour kPen = 33000;

class RedrawTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        prepare(area);
    }
    // Resets a box between passes: test canvas size, grey everywhere, and AutoRedraw turned on
    // before any drawing.
    static void prepare(ui::PictureBox& p) {
        canvas::size(p);
        canvas::paint(p, [](int, int) { return kGrey; });
        p.setAutoRedraw(true);
    }
    void load(app::TextGrid& grid, const QByteArray& text) {
        ASSERT_EQ(lines().split(text + "\r\n").status, app::LineTable::SplitStatus::Done);
        lines().fillGrid(grid);
    }
    app::LineTable& lines() { return app::module1().lines; }
    // The colour at every grid point, column by column.
    static std::vector<vbrt::Colour> probes(const ui::PictureBox& p) {
        std::vector<vbrt::Colour> out;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                out.push_back(canvas::probe(p, c, r));
        return out;
    }
    // 4 columns by 3 rows over the test canvas, so that kDifferences lines up with the grid.
    Steps steps() const {
        return *stepsFromBoxes(QStringLiteral("4"), QStringLiteral("3"), canvas::kWidth,
                               canvas::kHeight);
    }

    ui::PictureBox area{nullptr, QStringLiteral("Picture1")};
};

// A difference file in the writers' format, with stars for matching samples and the cells fff,
// ffffffff and zz to exercise decoding.
const QByteArray kDifferences = "*\t0000ff\t*\t3\r\n"
                                "fff\t*\tffffffff\t6\r\n"
                                "zz\t*\t*\t9\r\n"
                                "*\t*\t*\t12\r\n";

TEST_F(RedrawTest, ChangedPointsInTheirOwnColoursOrInThePenColour) {
    load(lines().pixelSetA, kDifferences);
    int waits = 0;
    EXPECT_TRUE(ui::runInPlace(redrawChanged(area, lines().pixelSetA, steps(), false, kPen,
                                             Pacing{[&] { return ++waits > 0; }})));
    // The callback counts one wait per column, four in all. In own colours, 0000ff draws red, fff
    // draws 255,15,0 and ffffffff draws white, while zz draws 0 in this pass. The pass leaves
    // FillStyle and FillColor at 0.
    EXPECT_EQ(waits, 4);
    const vbrt::Colour red = vbrt::RGB(255, 0, 0), white = vbrt::RGB(255, 255, 255);
    const std::vector<vbrt::Colour> own{kGrey, red,   kGrey, vbrt::RGB(255, 15, 0),
                                        kGrey, white, 0,     kGrey,
                                        kGrey, kGrey, kGrey, kGrey};
    EXPECT_EQ(probes(area), own);
    EXPECT_EQ(area.FillStyle(), 0);
    EXPECT_EQ(area.FillColor(), 0);

    prepare(area);
    // In pen mode every non-star cell takes kPen, zz included.
    ui::runInPlace(redrawChanged(area, lines().pixelSetA, steps(), true, kPen, Pacing::none()));
    const std::vector<vbrt::Colour> pen{kGrey, kPen,  kGrey, kPen,  kGrey, kPen,
                                        kPen,  kGrey, kGrey, kGrey, kGrey, kGrey};
    EXPECT_EQ(probes(area), pen);
}

TEST_F(RedrawTest, TwoSetsInThePenColourWhereTheyDiffer) {
    load(lines().pixelSetA, "000000\t000000\t00ff00\t3\r\n"
                            "00ff00\t00ff00\t00ff00\t6\r\n"
                            "00ff00\t00ff00\t00ff00\t9\r\n"
                            "00ff00\t00ff00\t00ff00\t12\r\n");
    load(lines().pixelSetB, "000064\t000065\t00ff00\t3\r\n"
                            "00ff00\t00ff00\t00ff00\t6\r\n"
                            "00ff00\t00ff00\t00ff00\t9\r\n"
                            "00ff00\t00ff00\t00ff00\t12\r\n");
    const vbrt::Colour green = vbrt::RGB(0, 255, 0);
    std::vector<vbrt::Colour> expected(12, green);
    expected[0] = 0;
    expected[1] = kPen;
    // Where A and B match, A's colour is drawn, so the first point is black and the others are
    // green; where they differ, the pen colour is drawn. At threshold 100, 000064 is red 100 away
    // from black and not above, while 000065 is 101 and above.
    ui::runInPlace(compareRedraw(
        area, lines().pixelSetA, lines().pixelSetB, steps(), distanceDiffers,
        [] { return QStringLiteral("100"); }, kPen, Pacing::none()));
    EXPECT_EQ(probes(area), expected);

    // The template's channel test: black against red 100 changes by brightness.
    prepare(area);
    expected[0] = kPen;
    ui::runInPlace(compareRedraw(
        area, lines().pixelSetA, lines().pixelSetB, steps(), templateDiffers,
        [] { return QStringLiteral("30"); }, kPen, Pacing::none()));
    EXPECT_EQ(probes(area), expected);

    prepare(area);
    // A threshold text that is no number makes every point differ, so all twelve take the pen.
    ui::runInPlace(compareRedraw(
        area, lines().pixelSetA, lines().pixelSetB, steps(), distanceDiffers,
        [] { return QStringLiteral("many"); }, kPen, Pacing::none()));
    EXPECT_EQ(probes(area), std::vector<vbrt::Colour>(12, kPen));
}

TEST_F(RedrawTest, OverlayInAnotherSetsColoursOrInOwnColours) {
    load(lines().pixelSetA, kDifferences);
    load(lines().pixelSetC, "0000ff\t00ff00\tff0000\t3\r\n"
                            "000001\t000002\t000003\t6\r\n"
                            "zz0004\t000005\t000006\t9\r\n");
    // Where A holds a cell, C's cell at the same place is drawn; where A has a star, nothing is
    // drawn. A's fff, ffffffff and zz pick C's 000001, 000003 and zz0004, which draw 1, 3 and 4.
    ui::runInPlace(
        overlayRedraw(area, lines().pixelSetA, lines().pixelSetC, steps(), Pacing::none()));
    // C's "zz0004" cannot give its blue: that of the cell before stays.
    const std::vector<vbrt::Colour> overlay{
        kGrey, vbrt::RGB(0, 255, 0), kGrey, 1, kGrey, 3, 4, kGrey, kGrey, kGrey, kGrey, kGrey};
    EXPECT_EQ(probes(area), overlay);

    prepare(area);
    ui::runInPlace(ownColourRedraw(area, lines().pixelSetA, steps(), Pacing::none()));
    // Own colours: "zz" keeps the red of "ffffffff" before it.
    const std::vector<vbrt::Colour> own{kGrey,
                                        vbrt::RGB(255, 0, 0),
                                        kGrey,
                                        vbrt::RGB(255, 15, 0),
                                        kGrey,
                                        vbrt::RGB(255, 255, 255),
                                        vbrt::RGB(255, 0, 0),
                                        kGrey,
                                        kGrey,
                                        kGrey,
                                        kGrey,
                                        kGrey};
    EXPECT_EQ(probes(area), own);
}

TEST_F(RedrawTest, AStoppedPassDrawsNoFurtherColumn) {
    load(lines().pixelSetA, "0000ff\t3\r\n0000ff\t6\r\n");
    // The callback refuses at its first call, yet the first column is already drawn, because the
    // wait comes after a column.
    EXPECT_FALSE(ui::runInPlace(
        ownColourRedraw(area, lines().pixelSetA, steps(), Pacing{[] { return false; }})));
    EXPECT_EQ(canvas::probe(area, 0, 0), vbrt::RGB(255, 0, 0));
    EXPECT_EQ(canvas::probe(area, 1, 0), kGrey);
}

// Drives chonghua through Form2: its picture is prepared like the test box, and the column and row
// boxes are set to 4 and 3.
class ChonghuaTest : public RedrawTest {
protected:
    shell::Form2& f2() { return shell::form2(); }
    void SetUp() override {
        RedrawTest::SetUp();
        prepare(f2().Picture1);
        f2().Text1(2).setText(QStringLiteral("4"));
        f2().Text1(3).setText(QStringLiteral("3"));
    }
};

TEST_F(ChonghuaTest, ReadsTheFileIntoSetAAndMarksItsChanges) {
    write("caculator.txt", kDifferences);
    f2().penColor = vbrt::RGB(9, 8, 7);
    // Here chonghua returns 0. The points of 0000ff and zz take the form's pen colour, the star
    // stays grey, and the grid keeps the file's fff.
    EXPECT_EQ(f2().imaging.chonghua(path("caculator.txt"), true), 0);
    EXPECT_EQ(canvas::probe(f2().Picture1, 0, 1), vbrt::RGB(9, 8, 7));
    EXPECT_EQ(canvas::probe(f2().Picture1, 2, 0), vbrt::RGB(9, 8, 7));
    EXPECT_EQ(canvas::probe(f2().Picture1, 0, 0), kGrey);
    EXPECT_EQ(lines().pixelSetA(1, 1), "fff");
}

TEST_F(ChonghuaTest, NoStepsOrNoFileDrawNothing) {
    write("caculator.txt", kDifferences);
    // A column box of 0 gives no steps, so nothing is drawn. A missing file then brings up a
    // message box naming the path and also draws nothing.
    f2().Text1(2).setText(QStringLiteral("0"));
    f2().imaging.chonghua(path("caculator.txt"), false);
    f2().Text1(2).setText(QStringLiteral("4"));
    dialogs.expectMsgBox(QStringLiteral("无法读取像素集合文件：") + path("absent.txt") +
                             QStringLiteral("（文件不存在）"),
                         QStringLiteral("Tessal Arvendel 之图像识别"), ui::vbOK, ui::vbOKOnly);
    f2().imaging.chonghua(path("absent.txt"), false);
    EXPECT_EQ(probes(f2().Picture1), std::vector<vbrt::Colour>(12, kGrey));
    // The file was read all the same: the load comes before the steps.
    EXPECT_EQ(lines().pixelSetA(0, 2), "0000ff");
}

} // namespace
