// zembro-pictures: paints the schematic teaching pictures of the knowledge base.
#include "pictures/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

namespace {

const char *const usage =
    "usage: zembro-pictures OUT_DIR [--sheet FILE]\n"
    "  writes the teaching pictures as PNG files under OUT_DIR (a folder per finding);\n"
    "  --sheet also writes a contact sheet of all of them to FILE for review.\n";

// Marks a folder as ours, so that a rerun may clear pictures left from an older catalogue.
const char *const marker = ".zembro-pictures";

// A fixed seed per picture, from its path (FNV-1a), so adding a picture changes no other.
std::uint32_t seedOf(const QString &path) {
    // This is the 32-bit FNV offset basis, and the multiplier below is its prime. The product
    // wraps modulo 2^32, and each byte is read as unsigned so non-ASCII path characters do not
    // sign-extend.
    std::uint32_t hash = 2166136261u;
    for (const char byte : path.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

QImage paint(const zembro::pictures::Picture &picture) {
    // Each picture starts from black at the fixed 480x360 size. Its Rng is seeded from the path
    // alone, so repainting gives the same pixels whatever the catalogue order.
    QImage image(zembro::pictures::width, zembro::pictures::height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    zembro::pictures::Rng rng(seedOf(picture.path));
    zembro::pictures::Canvas canvas{painter, rng, picture.variant};
    picture.paint(canvas);
    return image;
}

QImage contactSheet(const std::vector<QImage> &images, const QStringList &names) {
    const int columns = 6, w = 240, h = 180, label = 30;
    // The row count rounds up: 13 pictures need three rows of six, so the sheet is 1440 by 3 × 210
    // = 630 pixels.
    const int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
    QImage sheet(columns * w, rows * (h + label), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (size_t i = 0; i < images.size(); ++i) {
        // Index 7 lands in column 1, row 1, at (240, 210). Each thumbnail is drawn into 236 by
        // 180, and the name with the same index goes in the 30 px band below it.
        const int x = static_cast<int>(i) % columns * w, y = static_cast<int>(i) / columns * (h + label);
        p.drawImage(QRect(x, y, w - 4, h), images[i]);
        p.drawText(QRect(x, y + h, w - 4, label), Qt::TextWordWrap, names[static_cast<int>(i)]);
    }
    return sheet;
}

} // namespace

int main(int argc, char *argv[]) {
    // Painting needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform is set before QGuiApplication is constructed, because the platform
    // plugin is chosen at that point.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    QString sheetFile;
    // --sheet is removed together with the argument after it, wherever it stands. A trailing
    // --sheet with no file stays in args, and the count check below then prints the usage.
    if (const qsizetype at = args.indexOf(QStringLiteral("--sheet")); at >= 0 && at + 1 < args.size()) {
        sheetFile = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        err << usage;
        // Exit code 2 means a bad command line; 1 means a folder that cannot be cleared or a file
        // that cannot be written.
        return 2;
    }
    QDir out(args[0]);
    // A folder without the marker is never removed: its old files stay, and same-named ones are
    // overwritten. removeRecursively deletes OUT_DIR itself, and mkpath below recreates it.
    if (out.exists(QString::fromLatin1(marker)) && !out.removeRecursively()) {
        err << "zembro-pictures: cannot clear " << out.path() << '\n';
        return 1;
    }
    std::vector<QImage> images;
    QStringList names;
    for (const auto &picture : zembro::pictures::catalogue()) {
        const QString file = out.filePath(picture.path);
        images.push_back(paint(picture));
        names << picture.path;
        if (!QDir().mkpath(QFileInfo(file).path()) || !images.back().save(file, "PNG")) {
            err << "zembro-pictures: cannot write " << file << '\n';
            return 1;
        }
    }
    // The marker is written only after every picture has been saved, so a run that fails partway
    // leaves no marker and the next run will not clear that folder.
    QFile stamp(out.filePath(QString::fromLatin1(marker)));
    if (!stamp.open(QIODevice::WriteOnly)) {
        err << "zembro-pictures: cannot write " << stamp.fileName() << '\n';
        return 1;
    }
    if (!sheetFile.isEmpty() && !contactSheet(images, names).save(sheetFile, "PNG")) {
        err << "zembro-pictures: cannot write " << sheetFile << '\n';
        return 1;
    }
    return 0;
}
