#pragma once
// The query list: image files (or whole folders of them) to look up in the current result. Rows appear
// at once; folders are listed and thumbnails decoded by workers. Row i always shows entry i of the list
// (no sorting, rows only appended, a path leaves list and table together, a path is listed once).
#include "ToolDialog.h"

#include <deque>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QPushButton;
class QTableWidget;
class JobThread;
class ThreadFrmImage;

class DlgQuery : public ToolDialog, public ToolDialogInstance<DlgQuery> {
    Q_OBJECT
    friend class ToolDialogInstance<DlgQuery>;

public:

    void addQueryPath(const QString &path);
    void removeQueryPath(const QString &path);
    void removeAllQueryPath();
    void removeMissingQueryPath();

    QStringList queryPaths() const { return lQueryPath; }
    QStringList selectedQueryPaths() const;
    QTableWidget *tableWidget() const { return table; }
    // Table state text: visual positions of columns 0..2, "//", their widths.
    QString tableState() const;
    void applyTableState(const QString &state);

signals:
    void sig_search(QStringList paths);
    // A folder's files have been added (or found all listed).
    void sigFilled();

private slots:
    void on_chkThumbnail_stateChanged(int state);
    void on_btnAdd_clicked(bool checked = false);
    void on_btnRemove_clicked(bool checked = false);
    void on_btnAllRemove_clicked(bool checked = false);
    void on_btnSearch_clicked(bool checked = false);
    void on_buttonBox_clicked(QAbstractButton *button);
    void slotThumbnail(const QString &key, const QImage &image);

protected:
    void closeEvent(QCloseEvent *e) override;
    void restoreState() override;
    void storeState() override;
    void pathsDropped(const QStringList &paths) override;

private:
    DlgQuery();
    ~DlgQuery() override;

    void buildForm();
    void appendRow(const QString &path);
    void requestThumbnail(const QString &path);
    void reloadThumbnails();
    // Appends what waits at the head of the queue, in the order it was asked for, as far as it is ready.
    void flushPending();

    QCheckBox *chkThumbnail = nullptr;
    QTableWidget *table = nullptr;
    QPushButton *btnAdd = nullptr, *btnRemove = nullptr, *btnAllRemove = nullptr, *btnSearch = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    QStringList lQueryPath;
    // Additions waiting behind a folder still being listed (a later file must not pass it): a
    // folder's entry is ready once its listing came back. A clear drops them all, and the
    // listings still under way come back to nothing (their serial is gone).
    struct Pending {
        quint64 serial;
        QString path;
        bool folder;
        bool ready;
        QStringList files;
    };
    std::deque<Pending> dqPending;
    quint64 nSerial = 0;
    ThreadFrmImage *loader = nullptr;
    std::unique_ptr<JobThread> lister;
};
