#pragma once
// The pictures of "recursos/" as the test windows load them.
#include <QImage>
#include <QList>
#include <QString>

namespace picturetool {

struct Picture {
    QString file; // file name in "recursos/"
    QImage image; // 24 bits a pixel
};

// Every picture, drawn.
QList<Picture> allPictures();
// Writes them as BMP files into dir (created when missing); returns the number written, -1 on error.
int writeAll(const QString &dir, QString *error = nullptr);

} // namespace picturetool
