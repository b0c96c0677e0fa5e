/*
 * Reads the drawing area's colour at each point of the plain grid, column by column, writes each
 * colour as a cell of the set's text and reports every sample to `sampled`.
 */
#include "pixelsets/plain_set.h"

namespace pixelsets {

QByteArray plainSetText(const ui::PictureBox& area,
                        const std::function<void(int column, int row, vbrt::Colour)>& sampled) {
    const ui::PictureBox::PointReader reader(area);
    Line text;
    for (GridWalk walk(area, kPlainSteps, FarEdge::Included); walk.next();) {
        walk.rows([&](int r, float y) {
            const vbrt::Colour colour = reader.point(walk.x(), y);
            appendCell(text, colour);
            // Each cell, including the last one of a column, is followed by a TAB; CR LF then ends
            // the column's line.
            text += '\t';
            sampled(walk.column(), r, colour);
        });
        text += "\r\n";
    }
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace pixelsets
