/*
 * Keeps a list of image files as table rows with optional thumbnails, and emits the chosen paths
 * when a search is asked for. Paths from the file chooser, drops and saved settings enter through
 * addQueryPath, wait in one queue, and become rows through flushPending and appendRow. Folders are
 * listed by a worker job, thumbnails by a separate loader; both report back later, so their
 * results are matched by serial number or path, not by position. The path list and the table rows
 * share one order, which several methods rely on when they turn a row index into a path.
 */
#include "DlgQuery.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "JobThread.h"
#include "Prompter.h"
#include "ThreadFrmImage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Logical column numbers, which stay the same when the user drags a header. COLUMNS is the count,
// not a column.
enum { COL_THUMB = 0, COL_NAME = 1, COL_PATH = 2, COLUMNS = 3 };

// Looks texts up under the context "DlgQueryBase", whereas tr() in this class uses its own. The
// literals passed in are wrapped in QT_TRANSLATE_NOOP so that the translation tools can find them
// behind a variable.
QString formText(const char *text) {
    return QCoreApplication::translate("DlgQueryBase", text);
}

} // namespace

// The columns must exist before restoreState, which moves and resizes them and adds the saved
// rows.
DlgQuery::DlgQuery()
    : ToolDialog({DLG_QUERY_X, DLG_QUERY_Y, DLG_QUERY_W, DLG_QUERY_H}), lister(new JobThread()) {
    buildForm();
    table->clear();
    table->setColumnCount(COLUMNS);
    table->setHorizontalHeaderItem(COL_THUMB, new QTableWidgetItem(tr("Thumb")));
    table->setHorizontalHeaderItem(COL_NAME, new QTableWidgetItem(tr("Name")));
    table->setHorizontalHeaderItem(COL_PATH, new QTableWidgetItem(tr("Path")));
    table->setAlternatingRowColors(true);
    // Sorting would reorder the rows without reordering lQueryPath, and row indexes would then
    // give the wrong paths.
    table->setSortingEnabled(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionsMovable(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(true);
    table->setIconSize(QSize(settingInt(VIEW_THUMBNAIL_SIZE_W), settingInt(VIEW_THUMBNAIL_SIZE_H)));
    buttonBox->hide();
    restorePlace();
    restoreState();
    const bool thumb = settingBool(DLG_QUERY_THUMB);
    // The handler is called by hand instead of by signal: an unticked box set to false emits
    // nothing, yet the thumbnail column still has to be hidden.
    chkThumbnail->blockSignals(true);
    chkThumbnail->setChecked(thumb);
    chkThumbnail->blockSignals(false);
    on_chkThumbnail_stateChanged(thumb ? Qt::Checked : Qt::Unchecked);
    setAcceptDrops(true);
}

DlgQuery::~DlgQuery() {
    lister.reset(); // stops and waits for a folder listing still under way
    ThreadFrmImage::retire(loader, this);
    loader = nullptr;
    forget(this);
}

// Creates the widgets as children of the dialog, which deletes them with itself. The table has no
// columns yet after this; the constructor adds them.
void DlgQuery::buildForm() {
    setObjectName(QStringLiteral("DlgQueryBase"));
    resize(400, 300);
    setWindowTitle(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "DlgQuery")));
    auto *verticalLayout_3 = new QVBoxLayout(this);
    auto *horizontalLayout_2 = new QHBoxLayout();
    auto *verticalLayout_2 = new QVBoxLayout();
    chkThumbnail = new QCheckBox(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "Thumbnail")), this);
    chkThumbnail->setObjectName(QStringLiteral("chkThumbnail"));
    table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("table"));
    verticalLayout_2->addWidget(chkThumbnail);
    verticalLayout_2->addWidget(table);
    auto *verticalLayout = new QVBoxLayout();
    btnAdd = new QPushButton(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "Add")), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new QPushButton(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "Remove")), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnRemove->setToolTip(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "Remove Seleted Item")));
    btnAllRemove = new QPushButton(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "All Remove")), this);
    btnAllRemove->setObjectName(QStringLiteral("btnAllRemove"));
    btnAllRemove->setToolTip(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "Remove All Item")));
    verticalLayout->addWidget(btnAdd);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addWidget(btnRemove);
    verticalLayout->addWidget(btnAllRemove);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_2->addLayout(verticalLayout_2);
    horizontalLayout_2->addLayout(verticalLayout);
    auto *horizontalLayout = new QHBoxLayout();
    btnSearch = new QPushButton(formText(QT_TRANSLATE_NOOP("DlgQueryBase", "Search")), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    horizontalLayout->addWidget(btnSearch);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(buttonBox);
    verticalLayout_3->addLayout(horizontalLayout_2);
    verticalLayout_3->addLayout(horizontalLayout);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chkThumbnail, &QCheckBox::stateChanged, this, &DlgQuery::on_chkThumbnail_stateChanged);
    connect(btnAdd, &QPushButton::clicked, this, &DlgQuery::on_btnAdd_clicked);
    connect(btnRemove, &QPushButton::clicked, this, &DlgQuery::on_btnRemove_clicked);
    connect(btnAllRemove, &QPushButton::clicked, this, &DlgQuery::on_btnAllRemove_clicked);
    connect(btnSearch, &QPushButton::clicked, this, &DlgQuery::on_btnSearch_clicked);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &DlgQuery::on_buttonBox_clicked);
}

// Queues a file or folder under a new serial number. This first duplicate test only knows paths
// that already have a row; flushPending tests again for those still waiting in the queue.
void DlgQuery::addQueryPath(const QString &path) {
    if (lQueryPath.contains(path)) return;
    const quint64 serial = ++nSerial;
    if (!isDir(path)) {
        // A single file needs no listing and is ready at once, but still goes through the queue so
        // that it cannot overtake a folder added earlier.
        dqPending.push_back({serial, path, false, true, {}});
        flushPending();
        return;
    }
    // A folder is listed in the worker; its files arrive in name order, before anything added later.
    dqPending.push_back({serial, path, true, false, {}});
    // The dialog may be gone when the listing ends, so the delivered function tests this guard
    // before it touches the queue.
    QPointer<DlgQuery> self(this);
    lister->post([self, path, serial] {
        const QStringList files = listImageFiles(path, true);
        JobThread::deliver(self.data(), [self, files, serial] {
            if (!self) return;
            // The entry is searched by serial because its place in the queue can change while the
            // folder is being listed.
            for (Pending &p : self->dqPending)
                if (p.serial == serial) {
                    p.files = files;
                    p.ready = true;
                    self->flushPending();
                    return;
                }
            // Cleared meanwhile: the listing is dropped.
        });
    });
}

// Turns entries into rows from the front and stops at the first one not ready. With folder 1 still
// being listed and file 2 ready, nothing is added; once folder 1 arrives, its files are added and
// then file 2.
void DlgQuery::flushPending() {
    while (!dqPending.empty() && dqPending.front().ready) {
        // The entry is taken out of the queue before it is used, so a receiver of sigFilled may
        // add or clear paths without disturbing it.
        const Pending p = std::move(dqPending.front());
        dqPending.pop_front();
        // Files listed already (alone, or by another folder) are skipped, so that each path has one row.
        if (!p.folder) {
            if (!lQueryPath.contains(p.path)) appendRow(p.path);
            continue;
        }
        for (const QString &f : p.files)
            if (!lQueryPath.contains(f)) appendRow(f);
        // Emitted once per folder, even if it brought no new file, and not for single files.
        emit sigFilled();
    }
}

// Extends the list and the table together, so that the new row number equals the path's index in
// lQueryPath. Callers check for duplicates beforehand.
void DlgQuery::appendRow(const QString &path) {
    lQueryPath.append(path);
    const int row = table->rowCount();
    table->insertRow(row);
    auto *name = new QTableWidgetItem(fileNameOfPath(path));
    auto *full = new QTableWidgetItem(path);
    full->setToolTip(path);
    table->setItem(row, COL_NAME, name);
    table->setItem(row, COL_PATH, full);
    table->resizeColumnToContents(COL_NAME);
    table->resizeRowToContents(row);
    if (settingBool(DLG_QUERY_THUMB)) requestThumbnail(path);
}

void DlgQuery::requestThumbnail(const QString &path) {
    // The loader is created and started with the first request. The thumbnail size is read here,
    // not for each path.
    if (!loader) {
        loader = new ThreadFrmImage(settingInt(VIEW_THUMBNAIL_SIZE_W), settingInt(VIEW_THUMBNAIL_SIZE_H));
        connect(loader, &ThreadFrmImage::sig_image, this, &DlgQuery::slotThumbnail);
        loader->start(QThread::InheritPriority);
    }
    loader->appendFilePath(path);
}

// Finds the row by path, since rows may have been removed after the request. An image for a path
// no longer listed is dropped, as is one arriving after thumbnails were switched off.
void DlgQuery::slotThumbnail(const QString &key, const QImage &image) {
    if (!settingBool(DLG_QUERY_THUMB) || image.isNull()) return;
    const int row = int(lQueryPath.indexOf(key));
    if (row < 0 || row >= table->rowCount()) return;
    auto *item = new QTableWidgetItem();
    item->setIcon(QIcon(QPixmap::fromImage(image)));
    table->setItem(row, COL_THUMB, item);
    table->resizeRowToContents(row);
}

void DlgQuery::removeQueryPath(const QString &path) {
    const int i = int(lQueryPath.indexOf(path));
    if (i < 0) return;
    lQueryPath.removeAt(i);
    // Runs from the bottom up, so that removing a row does not shift those still to be visited.
    for (int row = table->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *item = table->item(row, COL_PATH);
        if (item && item->text() == path) table->removeRow(row);
    }
}

void DlgQuery::removeAllQueryPath() {
    // Folders still being listed are cancelled with the rest.
    dqPending.clear();
    // Iterates over a copy, because removeQueryPath shortens lQueryPath on each pass.
    const QStringList all = lQueryPath;
    for (const QString &p : all)
        removeQueryPath(p);
}

void DlgQuery::removeMissingQueryPath() {
    for (int i = 0; i < lQueryPath.size();) {
        if (!QFile::exists(lQueryPath.at(i)))
            removeQueryPath(lQueryPath.at(i));
        else
            ++i;
    }
}

// The selection is made of cells, so a row with both name and path selected turns up twice; the
// set lets it through once. The result follows the order of the selection, not of the table.
QStringList DlgQuery::selectedQueryPaths() const {
    QStringList out;
    QSet<int> seen;
    const QModelIndexList sel = table->selectionModel()->selectedIndexes();
    for (const QModelIndex &ix : sel) {
        const int row = ix.row();
        if (seen.contains(row)) continue;
        seen.insert(row);
        if (row >= 0 && row < lQueryPath.size()) out.append(lQueryPath.at(row));
    }
    return out;
}

void DlgQuery::on_btnAdd_clicked(bool) {
    const QStringList files = Prompter::instance()->getOpenFileNames(
        this, tr("Select Query File"), QString(),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.bmp);;All (*.*)"));
    for (const QString &f : files)
        addQueryPath(f);
}

void DlgQuery::on_btnRemove_clicked(bool) {
    // The selection is resolved to paths before anything is removed, since row numbers shift with
    // each removal.
    const QStringList sel = selectedQueryPaths();
    if (sel.isEmpty()) {
        Prompter::instance()->warning(this, tr("Warning"), tr("No selected table row/cell"), QMessageBox::Ok);
        return;
    }
    for (const QString &p : sel)
        removeQueryPath(p);
}

void DlgQuery::on_btnAllRemove_clicked(bool) {
    removeAllQueryPath();
}

void DlgQuery::on_btnSearch_clicked(bool) {
    const QStringList sel = selectedQueryPaths();
    // Without a selection the whole list is searched. Files of a folder still being listed are not
    // in it yet.
    emit sig_search(sel.isEmpty() ? lQueryPath : sel);
}

void DlgQuery::on_buttonBox_clicked(QAbstractButton *button) {
    if (buttonBox->standardButton(button) == QDialogButtonBox::Close) {
        storePlace();
        storeState();
        done(1);
    }
}

void DlgQuery::on_chkThumbnail_stateChanged(int state) {
    const bool on = state == Qt::Checked;
    // Stored first, because reloadThumbnails and slotThumbnail read the setting rather than the
    // check box.
    AppSettings::instance()->setBool(DLG_QUERY_THUMB, on);
    if (on) {
        table->showColumn(COL_THUMB);
        // A shown column of width 0 would still be invisible, so it gets the default width.
        if (table->columnWidth(COL_THUMB) <= 0)
            table->setColumnWidth(COL_THUMB, table->horizontalHeader()->defaultSectionSize());
    } else {
        table->hideColumn(COL_THUMB);
    }
    table->resizeColumnToContents(COL_PATH);
    reloadThumbnails();
}

// Also drops files that no longer exist, even with thumbnails off. The index advances only when
// nothing was removed, as the next path moves into the freed place.
void DlgQuery::reloadThumbnails() {
    for (int i = 0; i < lQueryPath.size();) {
        // A copy, because removeQueryPath takes the element out of the list while still comparing
        // against the path.
        const QString p = lQueryPath.at(i);
        if (!QFile::exists(p)) {
            removeQueryPath(p);
            continue;
        }
        if (settingBool(DLG_QUERY_THUMB)) requestThumbnail(p);
        ++i;
    }
}

// Writes visual positions, then widths, both by logical column: "2,0,1//90,120,300" means the
// thumbnail column stands last and is 90 wide. A hidden column has width 0.
QString DlgQuery::tableState() const {
    QStringList pos, widths;
    const QHeaderView *h = table->horizontalHeader();
    for (int c = 0; c < COLUMNS; ++c) {
        pos << QString::number(h->visualIndex(c));
        widths << QString::number(h->sectionSize(c));
    }
    return pos.join(QLatin1Char(',')) + QStringLiteral("//") + widths.join(QLatin1Char(','));
}

void DlgQuery::applyTableState(const QString &state) {
    // The dialog always writes "//"; a text without it is not ours and is ignored.
    if (state.isEmpty() || !state.contains(QStringLiteral("//"))) return;
    const QStringList parts = state.split(QStringLiteral("//"));
    const QStringList pos = parts.value(0).split(QLatin1Char(','));
    const QStringList widths = parts.value(1).split(QLatin1Char(','));
    QHeaderView *h = table->horizontalHeader();
    for (int c = 0; c < COLUMNS; ++c) {
        // A position that is absent or not a number counts as 0; one outside the columns is
        // skipped. For "2,0,1" the moves give the order name, path, thumbnail after the first
        // step, and the other two leave it so.
        const int to = c < pos.size() ? pos.at(c).toInt() : 0;
        if (to < 0 || to >= COLUMNS) continue;
        h->moveSection(h->visualIndex(c), to);
    }
    for (int k = 0; k < widths.size() && k < COLUMNS; ++k) {
        const int w = widths.at(k).toInt();
        // Width 0 was saved for a hidden column; skipping it keeps the present width for when the
        // column is shown.
        if (w > 0) h->resizeSection(k, w);
    }
}

void DlgQuery::restoreState() {
    applyTableState(settingString(DLG_QUERY_TABLE_STATE));
    // Files deleted since the last run are left out.
    for (const QString &p : settingStringList(QUERY_PATH_LIST))
        if (QFile::exists(p)) addQueryPath(p);
    table->setIconSize(QSize(settingInt(VIEW_THUMBNAIL_SIZE_W), settingInt(VIEW_THUMBNAIL_SIZE_H)));
}

void DlgQuery::storeState() {
    AppSettings *s = AppSettings::instance();
    s->setString(DLG_QUERY_TABLE_STATE, tableState());
    // Only paths that have a row are saved; folders still being listed are not.
    s->setStringList(QUERY_PATH_LIST, lQueryPath);
}

void DlgQuery::closeEvent(QCloseEvent *e) {
    storePlace();
    storeState();
    QDialog::closeEvent(e);
}

// Dropped files and folders keep their order through the queue in addQueryPath.
void DlgQuery::pathsDropped(const QStringList &paths) {
    for (const QString &p : paths) addQueryPath(p);
}
