/*
 * Keeps one folder path and turns a picked ancestor name or a typed name into a rename request for
 * it. The caller hands over the path with setDir, which fills the one-branch tree and the name
 * field. A quick button or Apply then builds a name, requestRename checks it, and a signal carries
 * old and new path to the listener. That listener is expected to call setDir again with the path
 * that really came about, because nothing here updates the stored path after a request. The
 * window's place and size survive between showings through the settings.
 */
#include "DlgDirEdit.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "CategoryRules.h"
#include "Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

DlgDirEdit::DlgDirEdit(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgDirEditBase"));
    setWindowTitle(QStringLiteral("DlgDirEdit"));
    setWindowFlags(windowFlags() | Qt::Tool);
    resize(546, 227);

    dtree = new QTreeWidget(this);
    dtree->setObjectName(QStringLiteral("dtree"));
    dtree->setColumnCount(1);
    dtree->setHeaderLabels({tr("Tree")});
    dtree->setAlternatingRowColors(true);

    auto makeButton = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnPrev = makeButton("btnPrev", tr("Prev"));
    btnNext = makeButton("btnNext", tr("Next"));
    btnAddS = makeButton("btnAddS", QString::fromUtf8("\u2514>"));
    btnSet = makeButton("btnSet", QString::fromUtf8("\u2193"));
    btnAddE = makeButton("btnAddE", QString::fromUtf8("<\u2518"));
    btnAddS->setToolTip(tr("Put the selected name in front of the folder's name"));
    btnSet->setToolTip(tr("Use the selected name as the folder's name"));
    btnAddE->setToolTip(tr("Put the selected name after the folder's name"));
    for (QPushButton *b : {btnAddS, btnSet, btnAddE})
        b->setMaximumWidth(32);
    btnRename = makeButton("btnRename", tr("Apply"));
    btnClose = makeButton("btnClose", tr("Close"));
    editDname = new QLineEdit(this);
    editDname->setObjectName(QStringLiteral("editDname"));

    auto *side = new QVBoxLayout;
    auto *nav = new QHBoxLayout;
    nav->addWidget(btnPrev);
    nav->addWidget(btnNext);
    side->addLayout(nav);
    side->addStretch(1);
    auto *quick = new QHBoxLayout;
    quick->addWidget(btnAddS);
    quick->addWidget(btnSet);
    quick->addWidget(btnAddE);
    side->addLayout(quick);
    side->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addWidget(dtree, 1);
    top->addLayout(side);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(editDname, 1);
    nameRow->addWidget(btnRename);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addSpacing(4);
    layout->addLayout(nameRow);
    layout->addSpacing(4);
    layout->addWidget(line);
    layout->addLayout(closeRow);

    // Each call links just one pair, so the chain has to be built front to back: the second widget
    // of one call is the first of the next. A new widget needs both its neighbours' calls changed.
    setTabOrder(editDname, btnRename);
    setTabOrder(btnRename, dtree);
    setTabOrder(dtree, btnPrev);
    setTabOrder(btnPrev, btnNext);
    setTabOrder(btnNext, btnAddS);
    setTabOrder(btnAddS, btnSet);
    setTabOrder(btnSet, btnAddE);
    setTabOrder(btnAddE, btnClose);

    connect(btnAddS, &QPushButton::clicked, this, &DlgDirEdit::on_btnAddS_clicked);
    connect(btnSet, &QPushButton::clicked, this, &DlgDirEdit::on_btnSet_clicked);
    connect(btnAddE, &QPushButton::clicked, this, &DlgDirEdit::on_btnAddE_clicked);
    connect(btnRename, &QPushButton::clicked, this, &DlgDirEdit::on_btnRename_clicked);
    connect(editDname, &QLineEdit::returnPressed, this, &DlgDirEdit::on_editDname_returnPressed);
    connect(btnPrev, &QPushButton::clicked, this, &DlgDirEdit::on_btnPrev_clicked);
    connect(btnNext, &QPushButton::clicked, this, &DlgDirEdit::on_btnNext_clicked);
    connect(btnClose, &QPushButton::clicked, this, &DlgDirEdit::on_btnClose_clicked);

    // Both arrow shortcuts belong to the window and not to a single child, so Up and Down step to
    // the previous or next folder instead of serving the tree's own row navigation.
    auto *up = new QShortcut(QKeySequence(Qt::Key_Up), this);
    up->setContext(Qt::WindowShortcut);
    connect(up, &QShortcut::activated, this, &DlgDirEdit::slotShortCurPrev);
    auto *down = new QShortcut(QKeySequence(Qt::Key_Down), this);
    down->setContext(Qt::WindowShortcut);
    connect(down, &QShortcut::activated, this, &DlgDirEdit::slotShortCurNext);
}

DlgDirEdit *DlgDirEdit::getInstance() {
    // Lives until the program ends, like the frame that uses it.
    static DlgDirEdit *dlg = new DlgDirEdit(nullptr);
    return dlg;
}

// Example: path /data/music/jazz with base /data gives the parts music and jazz, the name field
// shows jazz and the row music becomes current. Without a usable base the absolute path is split
// as it stands, so the first part, before the leading slash, is empty and makes a row without
// text.
void DlgDirEdit::setDir(const QString &path, const QString &base) {
    strPath = path;
    strBase = base;
    dtree->clear();
    editDname->clear();

    QString rel = path;
    if (!base.isEmpty() && QFileInfo::exists(base)) rel = QDir(base).relativeFilePath(path);
    const QStringList parts = rel.split(QLatin1Char('/'));
    // A split gives at least one part even for an empty path, so last() has something to return.
    editDname->setText(parts.last());

    QTreeWidgetItem *row = nullptr;
    for (const QString &part : parts) {
        auto *item = new QTreeWidgetItem(QStringList{part});
        if (row)
            row->addChild(item);
        else
            dtree->addTopLevelItem(item);
        // The open state is kept by the view, so the item has to be in the tree before it can be
        // expanded.
        item->setExpanded(true);
        row = item;
    }
    // A path of a single part has no parent row; then no row is made current here.
    if (row && row->parent()) dtree->setCurrentItem(row->parent());
}

QString DlgDirEdit::selectedName() {
    QTreeWidgetItem *item = dtree->currentItem();
    if (!item) {
        Prompter::instance()->information(this, tr("Attention"), tr("No Selected Item"));
        return QString();
    }
    return item->text(0);
}

// Example: /data/jazz gives /data, and /jazz gives an empty string, to which requestRename adds
// the slash again. The stored path must not end in a slash, or namePart would be empty.
QString DlgDirEdit::parentPart() const {
    QStringList parts = strPath.split(QLatin1Char('/'));
    parts.removeLast();
    return parts.join(QLatin1Char('/'));
}

QString DlgDirEdit::namePart() const {
    return strPath.split(QLatin1Char('/')).last();
}

// True means the name was acceptable, not that a rename took place: an unchanged name returns true
// without a signal, so the quick buttons still go on to the next folder.
bool DlgDirEdit::requestRename(const QString &name) {
    // The new name stays one folder name in the same parent: nothing typed or picked may move the
    // folder elsewhere.
    if (!CategoryRules::isFolderName(name)) {
        Prompter::instance()->information(this, tr("Attention"), tr("\"%1\" is not a folder name").arg(name));
        return false;
    }
    QString target = parentPart() + QLatin1Char('/') + name;
    if (target != strPath) {
        target = freeNumberedName(target);
        // A directly connected receiver runs inside this emit and may call setDir, so strPath can
        // already be the new path when control comes back.
        emit sig_renamePath(strPath, target);
    }
    return true;
}

// Example: for the folder jazz with music picked, AddStart gives music_jazz, Set gives music and
// AddEnd gives jazz_music. A row with an empty text ends the call without a message, since
// selectedName speaks up only when no row is current.
void DlgDirEdit::quickRename(Quick how) {
    if (strPath.isEmpty()) return;
    const QString sel = selectedName();
    if (sel.isEmpty()) return;
    QString name;
    switch (how) {
    case AddStart:
        name = sel + QLatin1Char('_') + namePart();
        break;
    case Set:
        name = sel;
        break;
    case AddEnd:
        name = namePart() + QLatin1Char('_') + sel;
        break;
    }
    // A refused name keeps the dialog on the same folder, so another one can be tried.
    if (!requestRename(name)) return;
    emit sig_returnNext();
    endModal(1);
}

void DlgDirEdit::on_btnAddS_clicked(bool) {
    quickRename(AddStart);
}
void DlgDirEdit::on_btnSet_clicked(bool) {
    quickRename(Set);
}
void DlgDirEdit::on_btnAddE_clicked(bool) {
    quickRename(AddEnd);
}

// Takes the text exactly as typed, without trimming, and does not go on to the next folder as the
// quick buttons do.
void DlgDirEdit::on_btnRename_clicked(bool) {
    if (strPath.isEmpty()) return;
    requestRename(editDname->text());
}

void DlgDirEdit::on_editDname_returnPressed() {
    on_btnRename_clicked(false);
}

void DlgDirEdit::on_btnPrev_clicked(bool) {
    emit sig_returnPrev();
    endModal(1);
}

void DlgDirEdit::on_btnNext_clicked(bool) {
    emit sig_returnNext();
    endModal(1);
}

void DlgDirEdit::on_btnClose_clicked(bool) {
    emit sig_returnClose();
    endModal(0);
}

void DlgDirEdit::slotShortCurPrev() {
    on_btnPrev_clicked(false);
}
void DlgDirEdit::slotShortCurNext() {
    on_btnNext_clicked(false);
}

// Only a dialog running modally is closed here. Shown with show(), it is left to the receivers of
// the return signals to hide it, or to show it again for another folder.
void DlgDirEdit::endModal(int result) {
    if (isModal() && isVisible()) done(result);
}

void DlgDirEdit::showEvent(QShowEvent *event) {
    const int x = settingInt(DLG_DIR_EDIT_X);
    const int y = settingInt(DLG_DIR_EDIT_Y);
    const int w = settingInt(DLG_DIR_EDIT_W);
    const int h = settingInt(DLG_DIR_EDIT_H);
    // A stored -1 in either coordinate leaves the position to the window system; a width or height
    // of zero or less keeps the current size.
    if (x != -1 && y != -1) move(x, y);
    if (w > 0 && h > 0) resize(w, h);
    QDialog::showEvent(event);
}

// Stores the pairs that showEvent hands back to move() and resize(): pos() includes the window
// frame as move() does, width() and height() leave it out as resize() does. Mixing the two kinds
// would make the window creep at each showing.
void DlgDirEdit::hideEvent(QHideEvent *event) {
    AppSettings *s = AppSettings::instance();
    s->setInt(DLG_DIR_EDIT_X, pos().x());
    s->setInt(DLG_DIR_EDIT_Y, pos().y());
    s->setInt(DLG_DIR_EDIT_W, width());
    s->setInt(DLG_DIR_EDIT_H, height());
    QDialog::hideEvent(event);
}
