// render-icon: draws the scalable icon at one size as a PNG, for the icon theme's fixed sizes.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no display is needed to paint into an image
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = args.size() == 4;
    const int size = ok ? args[2].toInt(&ok) : 0;
    QSvgRenderer svg(ok ? args[1] : QString());
    if (!ok || size <= 0 || !svg.isValid()) {
        QTextStream(stderr) << "usage: render-icon SVG SIZE OUT_PNG\n";
        return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return image.save(args[3], "PNG") ? 0 : 1;
}
