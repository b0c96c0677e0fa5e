/*
 * Runs Command11's two states and the set-to-set comparison of Command12(1). In its capture state
 * Command11 switches itself to its compare caption and colour, then captures the picture into a
 * set file. In its compare state it loads a first set into pixelSetA under the line table's writer
 * hold, can redraw the picture against a second set, and writes the differences between the
 * picture and pixelSetA to differencePath(). compareSets loads two set files into pixelSetA and
 * pixelSetB and writes their differences to that same file. Each flow returns quietly once the
 * click's opening has ended, and a written file leads to closingDialogue.
 */
#include "imaging/comparison_flow.h"
#include "imaging/image_comparison.h"
#include "pixelsets/comparison.h"
#include "pixelsets/redraw.h"
#include "windows/form2_controls.h"

// The capture of a picture into a set, and the comparisons that write the file of
// differences: of the picture with a set (Command11) and of two sets (Command12(1)).
namespace imaging {

using namespace pixelsets;
using namespace flow;

namespace {
const QString kCapturedForCompare =
    QStringLiteral("采集成功，在进行下一步之前，请打开参与比较的第2幅图像，准备比较。或者 "
                   "采集好2张图片的像素文件。");
const QString kFirstSetNotice =
    QStringLiteral("将要导入的是图像对比所需要的第1个图像的像素集合；\r\n是否继续？");
const QString kImportedAsk =
    QStringLiteral("已经成功导入像素集合,是否继续,是：表示对比图片,"
                   "并保存不同点（注意：需要预先导入参与比较的第2个图像），"
                   "否：表示对比并重画图片？（注意：需要预先采集参与比较的第2个图像的像素集合）");
const QString kRedrawNotice =
    QStringLiteral("重画图片,是：将打开其他图片的像素集合与第1次打开的像素集合进行对比重画？");
const QString kFirstImported =
    QStringLiteral("已经成功导入第1幅图像的像素集合,接下来请导入第2幅图像的像素集合。");
const QString kSecondImported =
    QStringLiteral("已经成功导入第2幅图像的像素集合,开始比较2个的不同之处。");
} // namespace

// The flip comes before capture, so even a cancelled save leaves the compare caption, and
// Command11_Click sends the next click to compareLive.
void ImageComparison::captureAndCompare(const Steps& steps, const ui::Opening& click) {
    ui::CommandButton& self = f_.Command11;
    flip(self, kCompare, kCompareColour);
    // The same three buttons are hidden during the write and shown again afterwards, and also when
    // the save dialog is cancelled.
    capture(steps,
            {{&f_.Command1(9), &self, &f_.Command1(7)},
             {&f_.Command1(9), &self, &f_.Command1(7)},
             kCapturedForCompare},
            click);
}

void ImageComparison::compareLive(const Steps& steps, const ui::Opening& click) {
    ui::CommandButton& self = f_.Command11;
    // The hold lasts for the whole flow, so no other comparison can write the line table
    // meanwhile; openComparison checks it and reports a busy table.
    const app::LineTable::WriterHold hold(lines());
    // openComparison flips Command11 back to its capture caption before loading, so the next click
    // captures again even if this load fails.
    if (!openComparison(hold, self, steps, kFirstSetNotice))
        return;

    const std::vector<ui::Control*> hidden{&f_.Command1(9), &self, &f_.Command1(7)};
    const std::vector<ui::Control*> shownAfter{&f_.Command1(9), &self, &f_.Command1(7),
                                               &f_.Command1(3)};
    ui::showControls(hidden, false);
    const int answer = ui::MsgBox(kImportedAsk, ui::vbYesNo, kTitle);
    // A false pause means the opening ended while the box was up; the flow stops without showing
    // the buttons again.
    if (!click.pauseSecond())
        return;
    // No redraws the picture against a second set first; Yes, and a No whose redraw completes,
    // both go on to write the live difference.
    if (answer == ui::vbNo) {
        ui::MsgBox(kRedrawNotice, ui::vbOKOnly, kTitle);
        if (!click.pauseSecond())
            return;
        const QString second = askFile(f_.CommonDialog2, false);
        // A cancelled second dialog skips the redraw but still writes the difference file.
        if (!second.isEmpty()) {
            // A rejected second set ends the flow with the buttons shown again and nothing
            // written.
            if (!loadSet(second, lines().pixelSetB, steps, kTitle)) {
                ui::showControls(shownAfter, true);
                return;
            }
            // A false result ends the flow here, with the buttons still hidden and no difference
            // file written.
            if (!ui::runInPlace(compareRedraw(
                    f_.Picture1, lines().pixelSetA, lines().pixelSetB, steps, distanceDiffers,
                    [this] { return f_.Text2.Text(); }, f_.penColor, pacedBy(click))))
                return;
        }
    }
    // The lambda reads Text2 each time it is called, so the compare uses the text in the box at
    // that moment.
    const Comparison result = ui::runInPlace(writeLiveDifference(
        differencePath(), f_.Picture1, lines().pixelSetA, steps, [this] { return f_.Text2.Text(); },
        pacedBy(click)));
    // A stopped write shows no dialogue and leaves the buttons hidden.
    if (result.status == WriteStatus::Stopped)
        return;
    if (result.status == WriteStatus::Failed)
        writeFailed(differencePath(), result.error);
    else
        closingDialogue(click);
    // closingDialogue's wait can outlast the opening, so the buttons return only while it is still
    // alive.
    if (click.alive())
        ui::showControls(shownAfter, true);
}

// Unlike compareLive, this checks the hold itself and never flips Command12(1)'s caption.
void ImageComparison::compareSets(const Steps& steps, const ui::Opening& click) {
    app::LineTable::WriterHold hold(lines());
    if (!hold) {
        busyMessage(kTitle);
        return;
    }
    ui::CommandButton& self = f_.Command12(1);
    f_.Picture1.setAutoRedraw(true);
    ui::MsgBox(kFirstSetNotice, ui::vbOKOnly, kTitle);
    const QString first = askFile(f_.CommonDialog1, false);
    // A cancel, or an opening that ended, returns before anything is loaded.
    if (first.isEmpty() || !click.pauseSecond())
        return;
    if (!loadSet(first, lines().pixelSetA, steps, kTitle))
        return;
    // The buttons are hidden only while the first-import message is up, then shown again before
    // the second dialog.
    const std::vector<ui::Control*> companions{&f_.Command1(9), &self, &f_.Command1(7)};
    ui::showControls(companions, false);
    ui::MsgBox(kFirstImported, ui::vbOKOnly, kTitle);
    ui::showControls(companions, true);
    const QString second = askFile(f_.CommonDialog2, false);
    if (second.isEmpty() || !click.pauseSecond())
        return;
    if (!loadSet(second, lines().pixelSetB, steps, kTitle))
        return;
    ui::MsgBox(kSecondImported, ui::vbOKOnly, kTitle);
    // Both sets are walked on the same grid of steps that loadSet checked them against.
    const Comparison result = ui::runInPlace(writeSetDifference(
        differencePath(), f_.Picture1, lines().pixelSetA, lines().pixelSetB, steps,
        [this] { return f_.Text2.Text(); }, pacedBy(click)));
    // A stopped write matches neither branch, so it ends with no message.
    if (result.status == WriteStatus::Failed)
        writeFailed(differencePath(), result.error);
    else if (result.status == WriteStatus::Written)
        closingDialogue(click);
}

} // namespace imaging
