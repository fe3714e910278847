#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// The sheet after a run that wrote files: where they are, "Show in Folder",
// and a box that turns the sheet off for later runs ("kShowSaveInfo"
// inverted; the preferences window shows the same setting). Either button
// closes it and then emits closed() (the rate prompt follows).
class KQSaveInfoWindowController : public QDialog
{
    Q_OBJECT

public:
    // Shows a file in the file manager; false when it could not.
    using Revealer = std::function<bool(const QString &file)>;

    explicit KQSaveInfoWindowController(QWidget *parent = nullptr);

    // The first file the run wrote.
    void setPath(const QString &path);
    QString path() const { return m_path; }
    // Shows the sheet over its window without waiting, the box unchecked.
    void showSheet();

    // The box follows the setting changed elsewhere (no signal).
    void setDontShowChecked(bool checked);
    QCheckBox *dontShowBox() const { return m_dontShow; }
    QPushButton *showInFolderButton() const { return m_showInFolder; }
    QPushButton *closeButton() const { return m_close; }
    void setRevealer(Revealer revealer) { m_reveal = std::move(revealer); }

    // The actions of the two buttons and of the box.
    void okClick();
    void cancelClick();
    void dontShowClick();

signals:
    // The box was clicked: the setting "kShowSaveInfo" is now showAgain.
    void showAgainChanged(bool showAgain);
    void closed();

protected:
    void reject() override;

private:
    QString m_path;
    QLabel *m_text;
    QCheckBox *m_dontShow;
    QPushButton *m_showInFolder;
    QPushButton *m_close;
    Revealer m_reveal;
};
