#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"
#include "profiles/KQProfileCoding.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The editor's work between two runs: the watermarks as every photo shares
// them, each one's own adjustments for single photos (keyed by the photo's
// path, so that they find their photo whatever its place in the list), and
// the photo list.
struct KQSessionContents
{
    // In stacking order (index 0 in front), each holding its base entry.
    QList<KQOverlayPtr> overlays;
    QStringList photoPaths;
    // adjustments[k]: the entries of overlays[k] for the photos it was
    // adjusted on.
    QList<QHash<QString, KQLayoutEntry>> adjustments;
};

// What reading a session file gave.
struct KQSessionRead
{
    KQSessionContents contents;
    // Why the file could not be read; empty when it was read (or absent).
    QString reason;
};

// The session file: a small JSON document in the settings folder holding
// the layout in the profile archive form, the adjustments and the photos.
// Written atomically, so that a crash while writing leaves the last one.
namespace KQEditorSession {

QString sessionPath(const QString &settingsFolder);

// The session of overlays, whose entry i belongs to photoPaths[i]. nullopt,
// with the reason, when the layout cannot be archived.
std::optional<QByteArray> encode(const QList<KQOverlayPtr> &overlays, const QStringList &photoPaths,
    const KQLayoutContext &context, QString *error = nullptr);
// Reads a session. The watermarks get no per-photo entries (context's photo
// count is taken as 0): the photos come back later, by import.
KQSessionRead decode(const QByteArray &data, KQProfileDecodingContext context);

// Writes the adjustments of contents into the entries of its watermarks for
// the photos now in the list at photoPaths (those that are there).
void applyAdjustments(const KQSessionContents &contents, const QStringList &photoPaths);

// Reads the file at path. A file that cannot be read is moved aside to
// "<path>.bad" (replacing an older one) and its reason returned.
KQSessionRead readFile(const QString &path, const KQProfileDecodingContext &context);
bool writeFile(const QString &path, const QList<KQOverlayPtr> &overlays, const QStringList &photoPaths,
    const KQLayoutContext &context, QString *error = nullptr);

} // namespace KQEditorSession
