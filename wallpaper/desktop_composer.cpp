/*
 * Builds one wallpaper bitmap from several monitors' pictures by writing pixel rows directly into
 * the output file. ComposeDesktop takes the union of the monitor rectangles as the bitmap's size,
 * LandingOf maps each monitor to its wrapped place in it, and WriteMonitor pulls rows through a
 * chain of picture sources and writes them there. Each finished monitor adds its rectangles to a
 * shared list of pieces, from which WriteFreeArea works out what still needs the background
 * colour, so that step must follow the pictures. ChooseMonitorStyle stands apart and only picks a
 * style.
 */
#include "wallpaper/desktop_composer.h"

#include <algorithm>
#include <memory>
#include <new>

#include "picture/bitmap.h"
#include "picture/bitmap_dither.h"
#include "picture/conv_bmp.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_errors.h"
#include "picture/prepared_picture.h"

namespace kyrc {
namespace {


// The % operator keeps the sign of a, so monitors left of or above the primary need the
// correction: -200 % 1280 is -200, which becomes 1080. m must be positive.
int32_t Mod(int64_t a, int32_t m) {
    const int64_t r = a % m;
    return int32_t(r < 0 ? r + m : r);
}

// A rectangle of the bitmap, right and bottom exclusive.
struct Piece {
    int32_t left, top, right, bottom;
};

// Where a monitor lands in the bitmap: from (x, y) on, its columns and rows wrapping round
// the bitmap's right and bottom edges at most once.
struct Landing {
    int32_t x, y, width, height;
    int32_t first_columns;  // before the wrap
    int32_t first_rows;
};

// A monitor wraps when it straddles a multiple of the bitmap's size. With a primary spanning rows
// 0 to 1080 and a neighbour spanning -200 to 880, the bitmap is 1280 high; the neighbour starts at
// y = 1080, has 200 first_rows, and its other 880 rows continue from row 0.
Landing LandingOf(const DisplayRect& bounds, const DisplayRect& all) {
    const int32_t w = all.Width(), h = all.Height();
    Landing at;
    at.x = Mod(bounds.left, w);
    at.y = Mod(bounds.top, h);
    at.width = std::min(bounds.Width(), w);
    at.height = std::min(bounds.Height(), h);
    at.first_columns = std::min(at.width, w - at.x);
    at.first_rows = std::min(at.height, h - at.y);
    return at;
}

// Two column ranges times two row ranges give up to four pieces. The second range is empty where
// nothing wraps, and the size test drops it.
void AddPieces(const Landing& at, std::vector<Piece>& pieces) {
    const int32_t xs[2][2] = {{at.x, at.x + at.first_columns}, {0, at.width - at.first_columns}};
    const int32_t ys[2][2] = {{at.y, at.y + at.first_rows}, {0, at.height - at.first_rows}};
    for (const auto& x : xs) {
        for (const auto& y : ys) {
            if (x[1] > x[0] && y[1] > y[0]) pieces.push_back(Piece{x[0], y[0], x[1], y[1]});
        }
    }
}

// Rows of the background colour across the whole bitmap: one, or the dither's sixteen.
class BackgroundRows {
public:
    BackgroundRows(int32_t width, RgbColour colour, const ColorCubeDither* dither)
        : bytes_(size_t(width) * (dither ? 1 : 3)) {
        std::vector<uint8_t> bgr(size_t(width) * 3);
        for (size_t i = 0; i < bgr.size(); i += 3) {
            bgr[i] = colour.blue;
            bgr[i + 1] = colour.green;
            bgr[i + 2] = colour.red;
        }
        if (!dither) {
            rows_ = std::move(bgr);
            return;
        }
        // Dithered rows differ with y, so one is prepared for each of the sixteen phases and Row
        // picks by the low four bits of y.
        rows_.resize(bytes_ * 16);
        for (uint32_t y = 0; y < 16; ++y) {
            dither->QuantizeRow(bgr.data(), &rows_[bytes_ * y], size_t(width), y);
        }
    }
    const uint8_t* Row(int32_t y) const {
        // A total size of exactly one row means there is no dither, and that single row serves for
        // every y.
        return rows_.size() == bytes_ ? rows_.data() : &rows_[bytes_ * size_t(y & 15)];
    }

private:
    size_t bytes_;
    std::vector<uint8_t> rows_;
};

// Everything no monitor covers, band by band between the pieces' top and bottom edges.
void WriteFreeArea(const std::vector<Piece>& pieces, int32_t width, int32_t height,
                   unsigned bytes_per_pixel, const BackgroundRows& background,
                   BitmapFileWriter& writer) {
    // Cutting at every top and bottom edge means no piece starts or ends inside a band, so it
    // covers the band's full height or none of it. In the example at LandingOf the edges are 0,
    // 880, 1080 and 1280; the neighbour's columns are free from 880 to 1080, the primary's from
    // 1080 to 1280.
    std::vector<int32_t> edges{0, height};
    for (const Piece& p : pieces) {
        edges.push_back(p.top);
        edges.push_back(p.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const int32_t top = edges[band], bottom = edges[band + 1];
        std::vector<std::pair<int32_t, int32_t>> covered;
        for (const Piece& p : pieces) {
            if (p.top <= top && p.bottom >= bottom) covered.emplace_back(p.left, p.right);
        }
        std::sort(covered.begin(), covered.end());
        // An empty range at the right edge lets the loop below also fill the gap after the last
        // piece, or the whole band when no piece covers it.
        covered.emplace_back(width, width);
        int32_t x = 0;
        for (const auto& [left, right] : covered) {
            if (left > x) {
                for (int32_t y = top; y < bottom; ++y) {
                    // The background is read from column x, not from its start, so that a dither
                    // pattern keeps its place relative to the bitmap's columns across separate
                    // gaps.
                    writer.WriteSpan(y, x, left - x,
                                     background.Row(y) + size_t(x) * bytes_per_pixel);
                }
            }
            // Pieces may overlap, as with mirrored monitors. After a range 0 to 1920, a nested one
            // 100 to 500 must not move x back, or covered pixels would be painted over.
            x = std::max(x, right);
        }
    }
}

// Opens the file and stacks the sources that turn it into rows of the monitor's size. Every source
// is opened on *stream, so the stream is handed on together with the finished chain and must live
// as long as it does.
std::unique_ptr<PictureSource> OpenMonitorPicture(const MonitorPicture& monitor,
                                                  const ComposeOptions& options) {
    const std::optional<TPictureKind> kind = PictureKindOfFile(monitor.picture);
    if (!kind) throw EInvalidGraphic(picture_text::kUnknownKind);
    auto stream = std::make_unique<FileInputStream>(monitor.picture);
    const int32_t w = monitor.bounds.Width(), h = monitor.bounds.Height();
    PictureTarget target;
    target.width = w;
    target.height = h;
    target.no_enlarge = options.no_enlarge;
    target.background = options.background;
    std::unique_ptr<PictureSource> source;
    if (monitor.style == wpTile) {
        source = std::make_unique<TiledSource>(
            OpenPlainSource(*stream, *kind, options.background), w, h);
    } else if (monitor.style == wpStretch) {
        // Only a centred-and-stretched result is scaled; a centred one keeps its size.
        target.mode = options.scale.value_or(ScaleMode::Stretch);
        source = OpenScaledSource(*stream, *kind, target);
    } else {
        std::unique_ptr<PictureSource> plain =
            OpenPlainSource(*stream, *kind, options.background);
        // The offsets go negative for a picture larger than the monitor: 2560 columns on 1920 give
        // x = -320, so the overflow is split between both sides.
        const int32_t x = (w - plain->Width()) / 2, y = (h - plain->Height()) / 2;
        source = std::make_unique<FramedSource>(std::move(plain), w, h, x, y, options.background);
    }
    // Dithering comes last because scaling has to mix true colours, not palette indices; the
    // background around a centred picture is dithered along with it.
    if (options.eight_bit) source = std::make_unique<DitheredSource>(std::move(source));
    return std::make_unique<StreamedSource>(std::move(stream), std::move(source));
}

// The monitor's rows, band by band, each written in at most two parts where it wraps.
void WriteMonitor(PictureSource& source, const Landing& at, int32_t height,
                  unsigned bytes_per_pixel, BitmapFileWriter& writer) {
    const size_t stride = size_t(BitmapStride(uint64_t(source.Width()), source.BitCount()));
    // Aims at about 1 MiB per read, within 1 to 256 rows. A 1920-pixel 24-bit row takes 5760
    // bytes, which gives 182 rows at a time.
    const int32_t band = int32_t(std::clamp<size_t>((size_t(1) << 20) / stride, 1, 256));
    std::vector<uint8_t> buffer(stride * size_t(band));
    std::vector<uint8_t*> rows(static_cast<size_t>(band));
    const int32_t h = source.Height();
    for (int32_t done = 0; done < h;) {
        const int32_t n = std::min(band, h - done);
        for (int32_t k = 0; k < n; ++k) rows[size_t(k)] = &buffer[stride * size_t(k)];
        source.ReadRows(rows.data(), n);
        for (int32_t k = 0; k < n; ++k) {
            // The k-th row given, counted from the monitor's top.
            const int32_t r = source.TopDown() ? done + k : h - 1 - done - k;
            if (r >= at.height) continue;
            const int32_t y = Mod(int64_t(at.y) + r, height);
            const uint8_t* row = rows[size_t(k)];
            writer.WriteSpan(y, at.x, at.first_columns, row);
            // The part past the right edge continues at column 0, taking its pixels from where the
            // first part stopped. Its length is 0 for a monitor that does not wrap sideways.
            writer.WriteSpan(y, 0, at.width - at.first_columns,
                             row + size_t(at.first_columns) * bytes_per_pixel);
        }
        done += n;
    }
    source.Finish();
}

}  // namespace

std::vector<MonitorPicture> DesktopMonitors(const Displays& displays) {
    std::vector<MonitorPicture> monitors;
    for (const Monitor& m : OrderedMonitors(displays)) {
        MonitorPicture picture;
        picture.bounds = m.bounds;
        monitors.push_back(picture);
    }
    return monitors;
}

// The shown list holds pointers into monitors, which is how a failing picture's index is found
// again. Where monitors overlap, the later one in the list overwrites the earlier.
ComposedDesktop ComposeDesktop(const std::vector<MonitorPicture>& monitors,
                               const ComposeOptions& options, const std::string& dest,
                               size_t* failed) {
    std::vector<const MonitorPicture*> shown;
    DisplayRect all;
    for (const MonitorPicture& m : monitors) {
        if (m.bounds.Empty()) continue;
        // Starts from the first non-empty rectangle rather than from the default one, which could
        // pull a point that belongs to no monitor into the union.
        if (shown.empty()) all = m.bounds;
        all.left = std::min(all.left, m.bounds.left);
        all.top = std::min(all.top, m.bounds.top);
        all.right = std::max(all.right, m.bounds.right);
        all.bottom = std::max(all.bottom, m.bounds.bottom);
        shown.push_back(&m);
    }
    const unsigned bits = options.eight_bit ? 8 : 24;
    const unsigned bytes_per_pixel = bits / 8;
    // The size is checked before the writer is created, so a desktop that is too large fails
    // before any output is begun.
    CheckBitmapSize(all.Width(), all.Height(), bits, kMaxBitmapFileBytes);
    try {
        std::unique_ptr<ColorCubeDither> dither;
        if (options.eight_bit) dither = std::make_unique<ColorCubeDither>(kJpegQuantizedColors);
        BitmapFileWriter writer(dest, all.Width(), all.Height(), bits,
                                dither ? dither->Palette() : std::vector<PaletteEntry>());
        std::vector<Piece> pieces;
        for (const MonitorPicture* m : shown) {
            // A monitor without a picture adds no piece, which leaves its area to WriteFreeArea.
            if (m->picture.empty()) continue;
            const Landing at = LandingOf(m->bounds, all);
            try {
                const std::unique_ptr<PictureSource> source = OpenMonitorPicture(*m, options);
                WriteMonitor(*source, at, all.Height(), bytes_per_pixel, writer);
            } catch (const Error&) {
                // The index is noted here, while m is known, and the error goes on unchanged. A
                // std::bad_alloc skips this handler, so failed is not set for it.
                if (failed) *failed = size_t(m - monitors.data());
                throw;
            }
            AddPieces(at, pieces);
        }
        const BackgroundRows background(all.Width(), options.background, dither.get());
        WriteFreeArea(pieces, all.Width(), all.Height(), bytes_per_pixel, background, writer);
        // Commit comes only after every picture and the free area are written; an exception on the
        // way never reaches it.
        writer.Commit();
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
    return ComposedDesktop{all.Width(), all.Height(), bits};
}

TWpStyle ChooseMonitorStyle(const std::string& picture, const StyleSettings& settings,
                            const DisplayRect& monitor) {
    // With tile or center set, the picture is not examined here at all.
    if (settings.tile || settings.center) return ChooseStyle(picture, settings, monitor);
    // A bitmap by its header, as ChooseStyle reads it; the other kinds by their decoded size.
    // What cannot be read counts as area 0.
    std::optional<TPictureKind> kind;
    try {
        kind = PictureKindOfFile(picture);
    } catch (const Error&) {
    }
    if (!kind || *kind == pkBitmap) return ChooseStyle(picture, settings, monitor);
    int64_t area = 0;
    try {
        FileInputStream stream(picture);
        int32_t w = 0, h = 0;
        ReadPictureSize(stream, *kind, &w, &h);
        // Each side is cut to the monitor before multiplying: a 4000 x 1000 picture on a 1920 x
        // 1080 monitor counts as 1920 * 1000 = 1920000. The product is taken in 64 bits, and an
        // error above skips this line, leaving 0.
        area = int64_t(std::min(w, monitor.Width())) * std::min(h, monitor.Height());
    } catch (const Error&) {
    }
    return ChooseStyleForArea(area, settings, monitor);
}

}  // namespace kyrc
