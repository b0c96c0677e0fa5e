/*
 * Wires Command11, Command9 and the Command12 array to their click handlers and runs each click as
 * far as its flow. Each click takes a form Run and returns if it comes inside another run, takes
 * an Opening that paces the flow, sets imageSampled in module1 and gets the sampling grid. It then
 * dispatches on the button's caption or index. The same class also holds procedures that other
 * code calls on the line table: splitting text into lines, filling the three pixel-set grids, and
 * redrawing a difference set file.
 */
#include "imaging/image_comparison.h"

#include "imaging/comparison_flow.h"
#include "pixelsets/redraw.h"
#include "pixelsets/set_file.h"
#include "windows/form2_controls.h"

// The wiring, the three buttons' clicks up to their flows, and the procedures the other code
// calls: the line table's split and the redraw of a difference set.
namespace imaging {

using namespace pixelsets;
using namespace flow;

namespace {
const QString kHelp =
    QStringLiteral("图像采集时，请保持窗口大小不变，例如不要最小化窗口。请打开参与比较的第1幅图片，"
                   "按钮：“采集分辨率”"
                   "右边的2个文本框为图像采集的分辨率（X,"
                   "Y），不能为“0”，默认为：（800，600），左下角的文本框为“颜色比较"
                   "阀门限值”！默认为：100，默认值已经导入，请重新开始采集。");
const QString kTemplateHelp = QStringLiteral("按钮：“坐标变换”右边的2个文本框为图像采集的分辨率（X,"
                                             "Y），不能为“0”，左下角的文本框为“采集阀门限值”！");
const QString kCapturedNamed =
    QStringLiteral("采集成功，在进行下一步图像处理之前，请记住该图像所对应的像素文件名称。");
} // namespace

// The handlers keep this, so the object must live as long as the buttons can be clicked.
ImageComparison::ImageComparison(windows::Form2Controls& form) : f_(form) {
    f_.Command11.onClick = [this] { Command11_Click(); };
    f_.Command9.onClick = [this] { Command9_Click(); };
    f_.Command12.wire(
        [this](ui::CommandButton& b, int i) { b.onClick = [this, i] { Command12_Click(i); }; });
}

// ---- The clicks: each flow is one of the window's runs, whose waits let every event run, so
// a click that would start another run inside them is ignored; the flow stops quietly after a
// wait when its window went away ----

void ImageComparison::Command11_Click() {
    const ui::Form::Run run(f_);
    if (!run)
        return;
    const ui::Opening click(f_);
    // imageSampled is set before the grid check, so a click refused for a missing grid still sets
    // it.
    app::module1().imageSampled = true;
    const auto steps = checkGrid(f_.kDefaultThreshold, kHelp, false);
    if (!steps)
        return;
    // The caption selects the state: kCapture captures, and any other caption compares.
    if (f_.Command11.Caption() == kCapture)
        captureAndCompare(*steps, click);
    else
        compareLive(*steps, click);
}

void ImageComparison::Command12_Click(int Index) {
    const ui::Form::Run run(f_);
    // The Run is taken before the index check; an index outside 0 to 2 does nothing.
    if (Index < 0 || Index > 2 || !run)
        return;
    const ui::Opening click(f_);
    app::module1().imageSampled = true;
    const auto steps = checkGrid(f_.kDefaultThreshold, kHelp, false);
    if (!steps)
        return;
    f_.Picture1.setAutoRedraw(true);
    if (Index == 0) {
        ui::CommandButton& self = f_.Command12(0);
        // The same three buttons are hidden and shown again, and the success message names the
        // file that was written.
        const Capture how{{&f_.Command1(9), &self, &f_.Command1(7)},
                          {&f_.Command1(9), &self, &f_.Command1(7)},
                          kCapturedNamed,
                          true};
        capture(*steps, how, click);
    } else if (Index == 1) {
        compareSets(*steps, click);
    } else {
        overlay(*steps, click);
    }
}

void ImageComparison::Command9_Click() {
    const ui::Form::Run run(f_);
    if (!run)
        return;
    const ui::Opening click(f_);
    app::module1().imageSampled = true;
    // Command9 resets the grid with its own default threshold text and shows its help before the
    // reset.
    const auto steps = checkGrid(QStringLiteral("30"), kTemplateHelp, true);
    if (!steps)
        return;
    if (f_.Command9.Caption() == kCapture)
        templateCapture(*steps, click);
    else
        templateCompare(*steps, click);
}

// ---- Line table ----

bool ImageComparison::splitText(QByteArray bytes) {
    // Any status other than Done is treated as over the limit, and the limit is shown in the
    // message.
    const auto result = lines().split(std::move(bytes));
    if (result.status == app::LineTable::SplitStatus::Done)
        return true;
    ui::MsgBox(kTooManyLines.arg(result.limit), ui::vbOKOnly);
    return false;
}

// toLatin1 replaces characters outside Latin-1 with '?', and the split's result is dropped; the
// return value is always empty.
QString ImageComparison::zhong(const QString& text) {
    splitText(text.toLatin1());
    return {};
}

QString ImageComparison::qingnv() {
    // Each qingnv variant fills one of the three grids from the line table and returns an empty
    // string.
    lines().fillGrid(lines().pixelSetA);
    return {};
}

QString ImageComparison::qingnvb() {
    lines().fillGrid(lines().pixelSetB);
    return {};
}

QString ImageComparison::qingnvc() {
    lines().fillGrid(lines().pixelSetC);
    return {};
}

// ---- Redraw of a difference set ----

double ImageComparison::chonghua(const QString& path, bool oneColour) {
    // An empty file refills pixelSetA from the line table through qingnv without a message; every
    // status other than Loaded, and a missing grid, returns 0, which is also the value returned
    // after a redraw.
    const SetLoadResult loaded = loadSetFile(path, lines(), lines().pixelSetA);
    if (loaded.status == SetLoad::Unreadable || loaded.status == SetLoad::TooLarge)
        ui::MsgBox(setUnreadable(path, loaded.error), ui::vbOKOnly, kTitle);
    if (loaded.status == SetLoad::TooManyLines)
        ui::MsgBox(kTooManyLines.arg(loaded.limit), ui::vbOKOnly);
    if (loaded.status == SetLoad::Empty)
        qingnv();
    if (loaded.status != SetLoad::Loaded)
        return 0;
    const auto steps = f_.samplingGrid();
    if (!steps)
        return 0;
    // chonghua is given no click, so it paces the redraw with an Opening of its own.
    const ui::Opening opening(f_);
    ui::runInPlace(redrawChanged(f_.Picture1, lines().pixelSetA, *steps, oneColour, f_.penColor,
                                 pacedBy(opening)));
    return 0;
}

} // namespace imaging
