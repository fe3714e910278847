/*
 * Answers questions about files given by path, decodes pictures and finds free names for output.
 * Whether a file can be imported is decided by probing it, while the output type goes by the
 * suffix alone. The two folder listings share one source of entries but filter it differently, one
 * by that probe and the other by extension and kind.
 */
#include "core/Utility/KQFileUtility.h"

#include "platform/KQFailure.h"
#include "platform/KQFileProbe.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"

#include <QFileInfo>

bool KQFileExists(const QString &path)
{
    // A folder counts as existing too, so KQFreeOutputPath also steps past a folder that bears the
    // wanted name.
    return KQFileSystem::kindOf(path) != KQFileSystem::Kind::Missing;
}

int KQFileTypeCode(const QString &path)
{
    return KQFileProbe::typeOfName(path);
}

bool KQIsVectorFileType(int code)
{
    // A range test on the code numbers: a type numbered between EPS and PDF counts as vector, so
    // renumbering the codes changes the answer.
    return code >= KQFileTypeEPS && code <= KQFileTypePDF;
}

bool KQIsImportablePicture(const QString &path)
{
    return KQFileProbe::probe(path).isImportable();
}

bool KQContainsImportablePicture(const QStringList &paths)
{
    // Stops at the first importable file, so later paths are not probed; an empty list gives
    // false.
    return std::any_of(paths.begin(), paths.end(), KQIsImportablePicture);
}

QImage KQCreateImageFromFile(const QString &path, QString *error)
{
    // An empty path gives a null image and leaves *error untouched.
    if (path.isEmpty())
        return {};
    const std::unique_ptr<KQImageSource> source = KQImageSource::open(path, error);
    if (!source)
        return {};
    QImage image = source->decodeImage(0);
    if (image.isNull() && error)
        KQFail(error, source->errorString());
    return image;
}

const char *KQOutputTypeIdentifier(const QString &path)
{
    // Only the last suffix counts, in any letter case: "a.JPG" is JPEG, while "a.jpeg" matches no
    // entry and gives null, which callers must expect.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "jpg")
        return KQImageType::JPEG;
    if (ext == "png")
        return KQImageType::PNG;
    if (ext == "bmp")
        return KQImageType::BMP;
    if (ext == "tiff")
        return KQImageType::TIFF;
    if (ext == "webp")
        return KQImageType::WebP;
    if (ext == "avif")
        return KQImageType::AVIF;
    return nullptr;
}

QString KQFreeOutputPath(const QString &folder, const QString &name, const QString &extension)
{
    QString path = QStringLiteral("%1/%2.%3").arg(folder, name, extension);
    // The number is padded to three digits: after a.png come a_001.png and a_002.png, and after
    // a_999.png comes a_1000.png. Nothing is created here, so the same path is returned until
    // something exists there.
    for (int n = 1; KQFileExists(path); ++n)
        path = QStringLiteral("%1/%2_%3.%4").arg(folder, name).arg(n, 3, 10, QLatin1Char('0')).arg(extension);
    return path;
}

QStringList KQPicturesInFolder(const QString &folder)
{
    QStringList pictures;
    const QStringList entries = KQFileSystem::folderEntries(
        folder, {.depth = KQFolderListing::Depth::Subfolders, .hidden = KQFolderListing::Hidden::Include});
    for (const QString &path : entries) {
        if (KQIsImportablePicture(path))
            pictures << path;
    }
    return pictures;
}

QStringList KQFilesInFolder(const QString &folder, const QString &extension, bool includeSubfolders)
{
    QStringList files;
    const QString wanted = extension.toLower();
    const QStringList entries = KQFileSystem::folderEntries(folder,
        {.depth = includeSubfolders ? KQFolderListing::Depth::Subfolders : KQFolderListing::Depth::TopLevel});
    for (const QString &path : entries) {
        // Like QDir without System: no dangling links, devices, pipes or sockets.
        const KQFileSystem::Kind kind = KQFileSystem::kindOf(path);
        // Folders pass as well: "*" lists them beside the files, and a folder named "x.png"
        // matches "png". The extension is given without its dot.
        if ((kind == KQFileSystem::Kind::File || kind == KQFileSystem::Kind::Folder)
            && (wanted == "*" || QFileInfo(path).suffix().toLower() == wanted))
            files << path;
    }
    return files;
}
