/*
 * Builds the widget tree of a two-sided dialog and hands back its parts through the member
 * pointers. Small factories make named widgets as children of the dialog, and setupUi stacks them
 * from top to bottom: the folder panes of A and B, the name rows with the copy buttons between
 * them, the two tables, then the closing buttons. Lambdas taking a bool build the mirrored A and B
 * parts and store them in the matching members. Labels and push buttons stay blank until
 * retranslateUi runs, which needs them to exist. Connecting slots by name comes last, because it
 * finds children by object name.
 */
#include "DlgFileView2Base.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Makes a text edit behave like a one-line field: at most 20 pixels high, without wrapping or
// scroll bars, so a long path runs out of sight sideways instead of making the row taller.
QTextEdit *pane(QDialog *dlg, const char *name) {
    auto *e = new QTextEdit(dlg);
    e->setObjectName(QString::fromLatin1(name));
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A fresh size policy would drop the height-for-width flag of the widget's own one, so the
    // flag is carried over before the policy is replaced.
    sp.setHeightForWidth(e->sizePolicy().hasHeightForWidth());
    e->setSizePolicy(sp);
    e->setMaximumHeight(20);
    // In a scroll area the viewport is the child that lies under the mouse, so the cursor shape is
    // set there and not on the frame.
    e->viewport()->setCursor(Qt::IBeamCursor);
    e->setMouseTracking(true);
    e->setFocusPolicy(Qt::StrongFocus);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode(QTextEdit::NoWrap);
    return e;
}

// A width of 0 or less leaves that limit at Qt's default: button(dlg, name, 32) only caps the
// width, and button(dlg, name, -1, 50) only sets a lower bound.
QPushButton *button(QDialog *dlg, const char *name, int maxWidth = -1, int minWidth = -1) {
    auto *b = new QPushButton(dlg);
    b->setObjectName(QString::fromLatin1(name));
    if (maxWidth > 0) b->setMaximumWidth(maxWidth);
    if (minWidth > 0) b->setMinimumWidth(minWidth);
    return b;
}

// The layout is created without a parent, so nobody owns it until addLayout puts it into another
// layout; one that is never added would leak.
template <typename L> L *layout(const char *name) {
    auto *l = new L();
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel *label(QDialog *dlg, const char *name) {
    auto *l = new QLabel(dlg);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QFrame *hline(QDialog *dlg, const char *name) {
    auto *f = new QFrame(dlg);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Creates the header items up front, because horizontalHeaderItem returns null for a column
// without one and retranslateUi writes to columns 0 to 2 unchecked. The table owns the items.
QTableWidget *table(QDialog *dlg, const char *name) {
    auto *t = new QTableWidget(dlg);
    t->setObjectName(QString::fromLatin1(name));
    t->setColumnCount(3);
    for (int c = 0; c < 3; ++c) t->setHorizontalHeaderItem(c, new QTableWidgetItem());
    return t;
}

// Takes up spare width in a row: w is only a preferred width, while h is a minimum height. The
// layout that receives the spacer through addItem owns it.
QSpacerItem *hspacer(int w = 40, int h = 20) {
    return new QSpacerItem(w, h, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// Call this once per dialog, before anything uses the members. A second call would build another
// set of widgets and repoint the members to it, and Qt does not install a second top-level layout.
void DlgFileView2Base::setupUi(QDialog *dlg) {
    if (dlg->objectName().isEmpty()) dlg->setObjectName(QStringLiteral("DlgFileView2Base"));
    dlg->resize(510, 441);
    // Passing dlg installs this as the dialog's top-level layout. Rows are appended to it below,
    // so the order of the calls is the order on screen.
    verticalLayout_5 = new QVBoxLayout(dlg);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    horizontalLayout_14 = layout<QHBoxLayout>("horizontalLayout_14");
    horizontalLayout_14->setSpacing(3);

    // Builds one side's folder column and returns its layout, which the caller must add. The
    // object names follow no common pattern (horizontalLayout_7 on A is horizontalLayout_10 on B),
    // so both are spelled out.
    auto side = [&](bool a) {
        auto *v = layout<QVBoxLayout>(a ? "verticalLayout" : "verticalLayout_3");
        auto *h = layout<QHBoxLayout>(a ? "horizontalLayout" : "horizontalLayout_2");
        QLabel *l = label(dlg, a ? "labelA" : "labelB");
        h->addWidget(l);
        h->addItem(hspacer(40, 5));
        v->addLayout(h);
        QTextEdit *path = pane(dlg, a ? "teditDpathOrgA" : "teditDpathOrgB");
        v->addWidget(path);
        auto *h7 = layout<QHBoxLayout>(a ? "horizontalLayout_7" : "horizontalLayout_10");
        QTextEdit *parent = pane(dlg, a ? "teditDnamePA" : "teditDnamePB");
        QPushButton *e = button(dlg, a ? "addDirAEButton" : "addDirBEButton", 32);
        e->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        QPushButton *set = button(dlg, a ? "setDirAButton" : "setDirBButton", 32);
        QPushButton *s = button(dlg, a ? "addDirASButton" : "addDirBSButton", 32);
        h7->addWidget(parent);
        h7->addWidget(e);
        h7->addWidget(set);
        h7->addWidget(s);
        v->addLayout(h7);
        QTextEdit *name = pane(dlg, a ? "teditDnameA" : "teditDnameB");
        v->addWidget(name);
        auto *h3 = layout<QHBoxLayout>(a ? "horizontalLayout_3" : "horizontalLayout_4");
        QPushButton *del = button(dlg, a ? "deleteDirAButton" : "deleteDirBButton", -1, 50);
        h3->addWidget(del);
        v->addLayout(h3);
        if (a) {
            // retranslateUi reaches the widgets only through the members, so a widget added above
            // needs an assignment in both branches.
            verticalLayout = v, horizontalLayout = h, labelA = l, teditDpathOrgA = path, horizontalLayout_7 = h7;
            teditDnamePA = parent, addDirAEButton = e, setDirAButton = set, addDirASButton = s;
            teditDnameA = name, horizontalLayout_3 = h3, deleteDirAButton = del;
        } else {
            verticalLayout_3 = v, horizontalLayout_2 = h, labelB = l, teditDpathOrgB = path, horizontalLayout_10 = h7;
            teditDnamePB = parent, addDirBEButton = e, setDirBButton = set, addDirBSButton = s;
            teditDnameB = name, horizontalLayout_4 = h3, deleteDirBButton = del;
        }
        return v;
    };
    // A's column, the middle buttons and B's column are added in this order, which puts A on the
    // left; the >> and << captions rely on that.
    horizontalLayout_14->addLayout(side(true));
    verticalLayout_2 = layout<QVBoxLayout>("verticalLayout_2");
    deleteABButton = button(dlg, "deleteABButton", 64);
    verticalLayout_2->addWidget(deleteABButton);
    verticalLayout_2->addItem(new QSpacerItem(13, 20, QSizePolicy::Minimum, QSizePolicy::Preferred));
    horizontalLayout_11 = layout<QHBoxLayout>("horizontalLayout_11");
    horizontalLayout_11->setSpacing(3);
    moveDirRight = button(dlg, "moveDirRight", 24);
    moveDirLeft = button(dlg, "moveDirLeft", 24);
    horizontalLayout_11->addWidget(moveDirRight);
    horizontalLayout_11->addWidget(moveDirLeft);
    verticalLayout_2->addLayout(horizontalLayout_11);
    verticalLayout_2->addItem(new QSpacerItem(13, 20, QSizePolicy::Minimum, QSizePolicy::Preferred));
    horizontalLayout_14->addLayout(verticalLayout_2);
    horizontalLayout_14->addLayout(side(false));
    verticalLayout_5->addLayout(horizontalLayout_14);

    line_2 = hline(dlg, "line_2");
    verticalLayout_5->addWidget(line_2);
    // Unlike side, this appends its row to verticalLayout_5 itself, so the place of the call
    // decides the place on screen: A's row above the copy buttons, B's below.
    auto nameRow = [&](bool a) {
        auto *h = layout<QHBoxLayout>(a ? "horizontalLayout_13" : "horizontalLayout_15");
        QLabel *l = label(dlg, a ? "labelA_2" : "labelB_2");
        QTextEdit *e = pane(dlg, a ? "teditDname2A" : "teditDname2B");
        QPushButton *b = button(dlg, a ? "renameDirA2Button" : "renameDirB2Button");
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        h->addWidget(l);
        h->addWidget(e);
        h->addWidget(b);
        if (a)
            horizontalLayout_13 = h, labelA_2 = l, teditDname2A = e, renameDirA2Button = b;
        else
            horizontalLayout_15 = h, labelB_2 = l, teditDname2B = e, renameDirB2Button = b;
        verticalLayout_5->addLayout(h);
    };
    nameRow(true);
    // Four expanding spacers share the leftover width and so split the five buttons into three
    // groups: the rnDirB pair, the swap button and the rnDirA pair.
    horizontalLayout_12 = layout<QHBoxLayout>("horizontalLayout_12");
    horizontalLayout_12->addItem(hspacer());
    rnDirBEButton = button(dlg, "rnDirBEButton", 32);
    rnDirBSButton = button(dlg, "rnDirBSButton", 32);
    swapNameButton = button(dlg, "swapNameButton", 32);
    rnDirAEButton = button(dlg, "rnDirAEButton", 32);
    rnDirASButton = button(dlg, "rnDirASButton", 32);
    horizontalLayout_12->addWidget(rnDirBEButton);
    horizontalLayout_12->addWidget(rnDirBSButton);
    horizontalLayout_12->addItem(hspacer());
    horizontalLayout_12->addWidget(swapNameButton);
    horizontalLayout_12->addItem(hspacer());
    horizontalLayout_12->addWidget(rnDirAEButton);
    horizontalLayout_12->addWidget(rnDirASButton);
    horizontalLayout_12->addItem(hspacer());
    verticalLayout_5->addLayout(horizontalLayout_12);
    nameRow(false);
    line = hline(dlg, "line");
    verticalLayout_5->addWidget(line);

    horizontalLayout_18 = layout<QHBoxLayout>("horizontalLayout_18");
    horizontalLayout_18->setSpacing(3);
    // Appends its column to horizontalLayout_18, so it must run for A before the arrow column is
    // added and for B after it.
    auto fileList = [&](bool a) {
        auto *v = layout<QVBoxLayout>(a ? "layoutFileListA" : "layoutFileListB");
        auto *h = layout<QHBoxLayout>(a ? "horizontalLayout_6" : "horizontalLayout_8");
        QLabel *l = label(dlg, a ? "lblFileListA" : "lblFileListB");
        h->addWidget(l);
        h->addItem(hspacer(93, 2));
        v->addLayout(h);
        QTableWidget *t = table(dlg, a ? "tableFnameA" : "tableFnameB");
        v->addWidget(t);
        if (a)
            layoutFileListA = v, horizontalLayout_6 = h, lblFileListA = l, tableFnameA = t;
        else
            layoutFileListB = v, horizontalLayout_8 = h, lblFileListB = l, tableFnameB = t;
        horizontalLayout_18->addLayout(v);
    };
    fileList(true);
    verticalLayout_4 = layout<QVBoxLayout>("verticalLayout_4");
    // The same expanding spacer stands above and below the arrows, which keeps them vertically
    // centred beside the tables when the dialog is resized.
    verticalLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_17 = layout<QHBoxLayout>("horizontalLayout_17");
    moveFileRight = button(dlg, "moveFileRight", 24);
    moveFileLeft = button(dlg, "moveFileLeft", 24);
    horizontalLayout_17->addWidget(moveFileRight);
    horizontalLayout_17->addWidget(moveFileLeft);
    verticalLayout_4->addLayout(horizontalLayout_17);
    verticalLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_18->addLayout(verticalLayout_4);
    fileList(false);
    verticalLayout_5->addLayout(horizontalLayout_18);

    horizontalLayout_9 = layout<QHBoxLayout>("horizontalLayout_9");
    dialogButton = new QDialogButtonBox(dlg);
    dialogButton->setObjectName(QStringLiteral("dialogButton"));
    dialogButton->setOrientation(Qt::Horizontal);
    // Qt gives Ignore the accept role and Close the reject role, so the connections below end the
    // dialog as accepted or rejected. The box supplies these captions itself.
    dialogButton->setStandardButtons(QDialogButtonBox::Ignore | QDialogButtonBox::Close);
    horizontalLayout_9->addWidget(dialogButton);
    verticalLayout_5->addLayout(horizontalLayout_9);
    // Unlike the button box, these four buttons are not connected by hand here; they depend on
    // slots found by name or on connections made by the dialog's own code.
    horizontalLayout_16 = layout<QHBoxLayout>("horizontalLayout_16");
    btnEdgeLvUp = button(dlg, "btnEdgeLvUp");
    btnIgnore = button(dlg, "btnIgnore");
    btnEdgeLvDown = button(dlg, "btnEdgeLvDown");
    btnClose = button(dlg, "btnClose");
    horizontalLayout_16->addWidget(btnEdgeLvUp);
    horizontalLayout_16->addWidget(btnIgnore);
    horizontalLayout_16->addWidget(btnEdgeLvDown);
    horizontalLayout_16->addItem(hspacer(40, 10));
    horizontalLayout_16->addWidget(btnClose);
    verticalLayout_5->addLayout(horizontalLayout_16);

    retranslateUi(dlg);
    QObject::connect(dialogButton, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(dialogButton, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    // Pairs slots of dlg such as on_btnClose_clicked with its children, so the object names and
    // parents must be set by now. A slot whose object name matches no child stays unconnected.
    QMetaObject::connectSlotsByName(dlg);
}

// Creates nothing, so it can run again after a language change. Apart from the tables, the widgets
// are used without a null check, so setupUi must have created them.
void DlgFileView2Base::retranslateUi(QDialog *dlg) {
    auto tr = [](const char *text, const char *comment = nullptr) {
        return QCoreApplication::translate("DlgFileView2Base", text, comment);
    };
    dlg->setWindowTitle(tr("DlgFileView"));
    labelA->setText(tr("DirA :"));
    labelB->setText(tr("DirB :"));
    addDirAEButton->setText(tr("\u2514>", "dirA_pdname_st"));
    setDirAButton->setText(tr("\u2193"));
    addDirASButton->setText(tr("<\u2518", "dirA_pdname_ed"));
    deleteDirAButton->setText(tr("Delete"));
    deleteDirBButton->setText(tr("Delete"));
    deleteABButton->setText(tr("Del A,B"));
    // QPushButton emits clicked() for the left mouse button only, so the right-click action has to
    // be driven by separate mouse handling.
    deleteABButton->setToolTip(tr("Delete A at Left click, Delete B at Right click"));
    moveDirRight->setText(tr(">>", "moveDirA2B"));
    moveDirLeft->setText(tr("<<", "moveDirB2A"));
    addDirBEButton->setText(tr("\u2514>", "dirB_pdname_st"));
    setDirBButton->setText(tr("\u2193"));
    addDirBSButton->setText(tr("<\u2518", "dirB_pdname_ed"));
    labelA_2->setText(tr("CurDirA :"));
    labelB_2->setText(tr("CurDirB :"));
    renameDirA2Button->setText(tr("Apply"));
    renameDirB2Button->setText(tr("Apply"));
    // The corners point to the source of the name: those on the rnDirB buttons open upwards to A's
    // row, those on the rnDirA buttons downwards to B's row.
    rnDirBEButton->setText(tr("\u2514>"));
    rnDirBSButton->setText(tr("<\u2518"));
    swapNameButton->setText(tr("<->"));
    rnDirAEButton->setText(tr("\u250c>"));
    rnDirASButton->setText(tr("<\u2510"));
    lblFileListA->setText(tr("FileListA :"));
    lblFileListB->setText(tr("FileListB :"));
    // Columns 0 to 2 match the header items made by table(), so a further column here needs an
    // item there.
    for (QTableWidget *t : {tableFnameA, tableFnameB}) {
        if (!t) continue;
        t->horizontalHeaderItem(0)->setText(tr("Name"));
        t->horizontalHeaderItem(1)->setText(tr("Size"));
        t->horizontalHeaderItem(2)->setText(tr("Date"));
    }
    moveFileRight->setText(tr(">>", "moveFileA2B"));
    moveFileLeft->setText(tr("<<", "moveFileB2A"));
    btnEdgeLvUp->setText(tr("LvUp"));
    btnEdgeLvUp->setToolTip(tr("Edge Level Up"));
    btnIgnore->setText(tr("Ignore"));
    btnEdgeLvDown->setText(tr("LvDown"));
    btnEdgeLvDown->setToolTip(tr("Edge Level Down"));
    btnClose->setText(tr("Close"));
}
