// The BLOB viewer's image types: the nine types of its image type box, which one a value's first
// bytes or a file's extension name, and the decoders that turn a value into a picture. BMP, ICO,
// JPEG, PNG, GIF and TIFF come from Qt's image readers; PCX and the Photoshop composite image
// have small handlers of their own on the same reader interface; metafiles have no decoder here.
// Qt Gui only (no widgets); safe on any thread.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

class QIODevice;

enum TBLOBImageType : int {
    bitNone = -1,
    bitBitmap = 0,
    bitIcon = 1,
    bitMetafile = 2,
    bitJPEG = 3,
    bitPNG = 4,
    bitGIF = 5,
    bitTIFF = 6,
    bitPCX = 7,
    bitPhotoshop = 8,
};
constexpr int BLOB_IMAGE_TYPE_COUNT = 9;

// The items of the image type box, in index order
QStringList BLOB_ImageTypeNames();
// The type the first bytes name (only the first 100 count; missing bytes read as 0); bitNone
// when none does. A Photoshop signature counts only when the Photoshop decoder accepts the head.
int BLOB_DetectImageType(const QByteArray& head);
// The type a file's extension names (".BMP" ... ".PDD", case-blind); bitNone for others
int BLOB_ImageTypeFromExtension(const QString& fileName);

// Decodes an image of the type from the device (read from its current position). A null image
// and `error` set when the bytes do not decode or the type has no decoder.
QImage BLOB_DecodeImage(int type, QIODevice* device, QString* error);
// Whether the Photoshop decoder can read these bytes (a version 1 header of a supported kind)
bool BLOB_PhotoshopCanRead(const QByteArray& head);
