/*
 * Turns the grid boxes into steps, counts a walk's grid, grows the column-line buffer, formats one
 * colour as cell text and samples the drawing area into a pixel-set file. For each column the
 * writer calls `Sampled`, which reads live colours through one `LiveColumn` and appends them with
 * `appendCell` to the shared batch `Line`. A pixel set's cells therefore have the same text as
 * `cellText`.
 */
#include "pixelsets/pixel_set.h"

#include "vbrt/convert.h"
#include "vbrt/file_writer.h"

#include <algorithm>
#include <cmath>

namespace pixelsets {

std::optional<Steps> stepsFromBoxes(const QString& columns, const QString& rows, double width,
                                    double height) {
    if (!vbrt::IsNumeric(columns) || !vbrt::IsNumeric(rows))
        return std::nullopt;
    const double cols = vbrt::Int(vbrt::CDbl(columns));
    const double rs = vbrt::Int(vbrt::CDbl(rows));
    // Written as negations so that a NaN count is refused too.
    if (!(cols >= 1) || !(rs >= 1))
        return std::nullopt;
    // The width goes through single precision before the division, and the whole part of the
    // quotient is the step.
    const double column = vbrt::Int(double(float(width)) / cols);
    const double row = vbrt::Int(double(float(height)) / rs);
    // The row step becomes an int below, so a step beyond 1e9 is refused rather than converted.
    if (!(column >= 1) || !(row >= 1) || row > 1e9)
        return std::nullopt;
    return Steps{column, int(row)};
}

GridSize gridSize(const ui::PictureBox& area, const Steps& steps) {
    // A walk's own loops, without the samples, so that the counts come out exactly as a walk
    // makes them.
    GridSize size;
    // Columns and rows come from separate walks because `next()` and `rows()` are independent
    // loops.
    for (GridWalk walk(area, steps); walk.next();)
        size.columns += 1;
    GridWalk(area, steps).rows([&size](int, float) { size.rows += 1; });
    return size;
}

void Line::grow(size_t n) {
    // At least doubles, never under 256 bytes, and always fits the n new bytes, so appends cost
    // amortised constant time.
    const size_t capacity = std::max({2 * capacity_, size_ + n, size_t(256)});
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    // The new block is uninitialised, so only the bytes in use are carried over.
    if (size_ > 0)
        std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

QString cellText(vbrt::Colour colour) {
    Line cell;
    appendCell(cell, colour);
    return QString::fromLatin1(cell.data(), qsizetype(cell.size()));
}

ui::Task<WriteOutcome> writePixelSet(const QString& path, const ui::PictureBox& area,
                                     const Steps& steps, SetTail tail, const Pacing& pacing) {
    ColumnLines how;
    // The column line already ends in CR LF, so one more gives an empty line and two give a line
    // whose text is CR LF.
    how.tail = tail == SetTail::EmptyLine  ? QByteArrayView("\r\n")
               : tail == SetTail::CrLfLine ? QByteArrayView("\r\n\r\n")
                                           : QByteArrayView();
    struct Sampled {
        LiveColumn live;
        int column(const GridWalk& walk, Line& line) {
            live.begin(walk.x());
            int samples = 0;
            walk.rows([&](int r, float y) {
                appendCell(line, live.at(r, y));
                line += '\t';
                ++samples;
            });
            return samples;
        }
    };
    Sampled sampled{LiveColumn(area, steps.column)};
    co_return co_await writeColumnLines(path, area, steps, sampled, pacing, how);
}

} // namespace pixelsets
