#include "pixelsets/redraw.h"

namespace pixelsets {

namespace {
bool isStar(QByteArrayView cell) {
    return cell.size() == 1 && cell[0] == '*';
}

// A column's dots in one batch that asks for one repaint. A plain function with its own copy of
// `sample`, not the pass's task: see writeColumnLines.
template <class Sample>
void drawColumn(ui::PictureBox& area, const Steps& steps, const GridWalk& walk, Sample sample) {
    ui::PictureBox::Dots dots(area, steps.row);
    const int c = walk.column();
    const double x = walk.x();
    walk.rows([&](int r, float y) { sample(dots, c, r, x, y); });
}

// Walks the grid; sample(dots, c, r, x, y) draws its dots through `dots`. After each column the
// readers keep their cells across the wait, and the pacing waits. False when stopped.
template <class Sample, class... Readers>
ui::Task<bool> walkDots(ui::PictureBox& area, const Steps& steps, const Pacing& pacing,
                        const Sample& sample, Readers&... readers) {
    for (GridWalk walk(area, steps); walk.next();) {
        drawColumn(area, steps, walk, sample);
        (readers.keepAcrossWait(), ...);
        if (!co_await pacing.pause())
            co_return false;
    }
    co_return true;
}
} // namespace

vbrt::Colour cellColour(QByteArrayView cell, Channels& parts) {
    decodeCell(cell, parts);
    return vbrt::RGB(parts.r, parts.g, parts.b);
}

ui::Task<bool> redrawChanged(ui::PictureBox& area, const app::TextGrid& a, const Steps& steps,
                             bool oneColour, const vbrt::Colour& pen, const Pacing& pacing) {
    GridReader cells{a};
    co_return co_await walkDots(
        area, steps, pacing,
        [&](ui::PictureBox::Dots& dots, int c, int r, double x, float y) {
            const QByteArrayView cell = cells.read(c, r);
            if (isStar(cell))
                return;
            if (oneColour) {
                dots.draw(x, y, pen);
                return;
            }
            // The parts go back to 0 after every dot, so a part that cannot be read is 0.
            Channels parts;
            dots.draw(x, y, cellColour(cell, parts));
        },
        cells);
}

ui::Task<bool> compareRedraw(ui::PictureBox& area, const app::TextGrid& a, const app::TextGrid& b,
                             const Steps& steps, DiffTest test, const ThresholdText& thresholdText,
                             const vbrt::Colour& pen, const Pacing& pacing) {
    GridReader first{a}, second{b};
    std::optional<int16_t> t;
    int column = -1;
    co_return co_await walkDots(
        area, steps, pacing,
        [&](ui::PictureBox::Dots& dots, int c, int r, double x, float y) {
            if (c != column) {
                column = c;
                t = threshold(thresholdText());
            }
            const vbrt::Colour colourA = cellColour(first.read(c, r), first.ch);
            cellColour(second.read(c, r), second.ch);
            dots.draw(x, y, test(first.ch, second.ch, t) ? pen : colourA);
        },
        first, second);
}

ui::Task<bool> overlayRedraw(ui::PictureBox& area, const app::TextGrid& a, const app::TextGrid& c,
                             const Steps& steps, const Pacing& pacing) {
    GridReader cells{a}, colours{c};
    co_return co_await walkDots(
        area, steps, pacing,
        [&](ui::PictureBox::Dots& dots, int col, int r, double x, float y) {
            if (isStar(cells.read(col, r)))
                return;
            dots.draw(x, y, cellColour(colours.read(col, r), colours.ch));
        },
        cells, colours);
}

ui::Task<bool> ownColourRedraw(ui::PictureBox& area, const app::TextGrid& a, const Steps& steps,
                               const Pacing& pacing) {
    GridReader cells{a};
    co_return co_await walkDots(
        area, steps, pacing,
        [&](ui::PictureBox::Dots& dots, int c, int r, double x, float y) {
            const QByteArrayView cell = cells.read(c, r);
            if (isStar(cell))
                return;
            dots.draw(x, y, cellColour(cell, cells.ch));
        },
        cells);
}

ui::Task<bool> scoreChanged(ui::PictureBox& area, const app::TextGrid& grid, const Steps& steps,
                            vbrt::Colour pen, const Pacing& pacing, double& level) {
    // The lines of the column and of the column two to the right, read anew at each column
    // (the grid may be loaded anew while the walk waits).
    int column = -1;
    app::TextGrid::LineCells here, right;
    // A sample counts as changed unless its cell is "*"; beyond the grid (the line's running
    // count, or nothing) it counts as changed.
    auto changed = [](const app::TextGrid::LineCells& line, int r) {
        return r + 1 > app::TextGrid::kUpper || !isStar(line(r + 1));
    };
    co_return co_await walkDots(
        area, steps, pacing, [&](ui::PictureBox::Dots& dots, int c, int r, double x, float y) {
            if (c != column) {
                column = c;
                grid.line(c, here);
                grid.line(c + 2, right);
            }
            if (!changed(here, r))
                return;
            if (changed(right, r + 2) && changed(here, r + 2) && changed(right, r)) {
                dots.draw(x, y, pen);
                level += 1;
            }
        });
}

} // namespace pixelsets
