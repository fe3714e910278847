#pragma once

#include "profiles/KQEditorSession.h"

#include <QObject>
#include <QString>

class KQMainWindowController;
class QTimer;

// Keeps the editor's session (KQEditorSession) in a file across restarts:
// restores it into the window at start, then writes it after each burst of
// edits, imports and removals (once a second of quiet has passed) and when
// the program quits or the keeper goes.
//
// The window must outlive the keeper.
class KQSessionKeeper : public QObject
{
    Q_OBJECT

public:
    KQSessionKeeper(KQMainWindowController &window, QString path, QObject *parent = nullptr);
    ~KQSessionKeeper() override;

    // Puts the stored watermarks into the window and, with reopenPhotos,
    // imports the stored photos that still exist; their own adjustments
    // follow once the import has ended. A damaged file is moved aside and
    // told in one alert; the window then starts empty.
    void restore(bool reopenPhotos);
    // From now on, changes are written.
    void startKeeping();
    // Writes the session now; false, with the reason, when it cannot.
    bool save(QString *error = nullptr);
    bool isSavePending() const;
    // How long after the last change the session is written.
    static constexpr int quietMilliseconds = 1000;

private:
    void scheduleSave();

    KQMainWindowController &m_window;
    QString m_path;
    QTimer *m_timer;
    bool m_isKeeping = false;
};
