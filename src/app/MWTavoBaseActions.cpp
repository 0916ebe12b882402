// The command surface of the main window: menus, actions, groups, toolbars and
// status-bar widgets, built once by the constructor.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "CmdMng.h"
#include "ModeInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

namespace {
// Fills a 16 by 16 pixmap with one flat colour to serve as a legend swatch beside a similarity
// filter entry. Pixmaps need a running GUI application, so this can't be used for static
// initialisation.
QIcon colourIcon(const char *name) {
    QPixmap pm(16, 16);
    pm.fill(QColor(QLatin1String(name)));
    return QIcon(pm);
}
} // namespace

// The window becomes the parent and so owns the action. Nothing is connected here: the caller
// connects it, or the template overload in the header does. A call such as newAction(text, tip,
// true) also fits that template with Slot = bool, but C++ prefers the non-template function on an
// equal match, so the bool is taken as checkable.
QAction *MWTavoBase::newAction(const QString &text, const QString &tip, bool checkable) {
    auto *a = new QAction(text, this);
    a->setStatusTip(tip);
    a->setCheckable(checkable);
    return a;
}

// Works in a fixed order: first the actions, groups and menus, then the recent files, then the
// menu contents, and last the toolbars and the status bar. Later steps use the member pointers set
// by earlier ones. It must run once per window, since a second run would make a second set of
// actions and append to lRecentFileActions again.
void MWTavoBase::createActions() {
    // Both switches are read once and decide which entries step 3 puts into the menus. The actions
    // themselves are created whatever the values are, so their member pointers are set in either
    // case. A later change of a switch doesn't rearrange menus already built.
    AppSettings *st = AppSettings::instance();
    const bool ddebug = st->getBool(DDEBUG);
    const bool wek = st->getBool(WEK);

    // Separators kept as actions so that several menus can share them. A menu holds a given action
    // once, and adding it again moves it to the end, so each separator line within one menu needs
    // a different object. Hiding one of these hides it in each menu that uses it.
    actSep1 = new QAction(this);
    actSep2 = new QAction(this);
    actSep3 = new QAction(this);
    actSep4 = new QAction(this);
    actSep5 = new QAction(this);
    for (QAction *s : {actSep1, actSep2, actSep3, actSep4, actSep5})
        s->setSeparator(true);

    // ---- Search
    menuSearch = new QMenu(tr("&Search"), this);
    menuTarget = new QMenu(tr("Target"), this);
    menuMode = new QMenu(tr("Mode"), this);
    // A QActionGroup is exclusive by default, so checking Query unchecks Self. The group's
    // triggered signal comes from a user's choice or a trigger() call, not from setChecked, so
    // code can restore the mark without running slotSearchTarget.
    agTarget = new QActionGroup(this);
    actTargetSelf = newAction(tr("Self"), tr("Set Search Self-Relation"), true);
    actTargetQuery = newAction(tr("Query"), tr("Set Search Stored Data v.s. Query"), true);
    agTarget->addAction(actTargetSelf);
    agTarget->addAction(actTargetQuery);
    connect(agTarget, &QActionGroup::triggered, this, &MWTavoBase::slotSearchTarget);
    // Connected while still empty. The connection is on the group, so a mode action reaches
    // slotSearchMode as soon as it joins, with no connection of its own.
    agMode = new QActionGroup(this);
    connect(agMode, &QActionGroup::triggered, this, &MWTavoBase::slotSearchMode);
    actSearchConvert =
        newAction(tr("Convert"), tr("Convert Data to Other Mode"), &MWTavoBase::slotSearchConvert);
    actExit = newAction(tr("E&xit"), tr("Exit the application"));
    actExit->setShortcut(QKeySequence::Quit);
    connect(actExit, &QAction::triggered, this, &MWTavoBase::slotExit);

    menuMatchMode = new QMenu(tr("&MatchMode"), this);
    agMatchMode = new QActionGroup(this);
    connect(agMatchMode, &QActionGroup::triggered, this, &MWTavoBase::slotMatchModeGroup);
    // Carries the same text and tip as actSearchConvert but runs a different slot. They are two
    // separate actions, so enabling or disabling one leaves the other as it was.
    actModeConvert = newAction(tr("Convert"), tr("Convert Data to Other Mode"), &MWTavoBase::slotModeConvert);
    actReFolder = newAction(tr("ReFolder"), tr("Remove Folders"), true);

    // ---- File
    menuFile = new QMenu(tr("&File"), this);
    menuFileSaveAs = new QMenu(tr("Save As ..."), this);
    actFileLoad = newAction(tr("&Load"), tr("Open a data file"));
    // A standard key follows the platform's own convention instead of a fixed combination, here
    // and for Save, Undo, Redo and Exit. A platform may define none for a given command.
    actFileLoad->setShortcut(QKeySequence::Open);
    connect(actFileLoad, &QAction::triggered, this, &MWTavoBase::slotFileLoad);
    actFileSave = newAction(tr("&Save"), tr("Save the data"));
    actFileSave->setShortcut(QKeySequence::Save);
    connect(actFileSave, &QAction::triggered, this, &MWTavoBase::slotFileSave);
    actFileSaveAsName = newAction(tr("Save As Name"), tr("Save the data As filename"));
    // The lambda drops the bool that triggered carries. Connected directly, the slot would receive
    // that bool as its first parameter, ask, and since this action isn't checkable it would be
    // false instead of the default true.
    connect(actFileSaveAsName, &QAction::triggered, this, [this] { slotFileSaveAsName(); });
    actFileSaveAsComp =
        newAction(tr("Save As Comp"), tr("Save as complete data"), &MWTavoBase::slotFileSaveAsComp);
    actFileSaveAsUseCache =
        newAction(tr("Save As Use Cache"), tr("Save as use cache data"), &MWTavoBase::slotFileSaveAsUseCache);
    actFileClearRecentFiles =
        newAction(tr("Clear Recent Files"), tr("Clear recent files"), &MWTavoBase::slotFileClearRecentFiles);
    actFileAdd = newAction(tr("&Add"), tr("Add data"));
    // The key text goes through tr, so a translation can choose another combination. In the
    // untranslated program Ctrl+A belongs to Add, which is why Select ALL below has no shortcut:
    // with two enabled actions on one key in the same window, Qt reports an ambiguous shortcut and
    // triggers neither.
    actFileAdd->setShortcut(QKeySequence(tr("Ctrl+A")));
    connect(actFileAdd, &QAction::triggered, this, &MWTavoBase::slotFileAdd);
    actFileClear = newAction(tr("&Clear"), tr("Clear data this mode"), &MWTavoBase::slotFileClear);
    actFileClearAll = newAction(tr("Clear All"), tr("Clear data all mode"), &MWTavoBase::slotFileClearAll);
    actFileClearCache =
        newAction(tr("Clear Cache"), tr("Clear cache data this mode"), &MWTavoBase::slotFileClearCache);
    actFileClearCacheAll =
        newAction(tr("Clear Cache All"), tr("Clear cache data all mode"), &MWTavoBase::slotFileClearCacheAll);
    actFileSimResult = newAction(tr("Similar Result"), tr("Output Result file of this mode"),
                                 &MWTavoBase::slotFileSimResult);
    actFileJudgeSim = newAction(tr("Judge Similar"), tr("Input Result & Right & Simi, Output HISTGRAM"),
                                &MWTavoBase::slotFileJudgeSim);

    // ---- Edit
    menuEdit = new QMenu(tr("&Edit"), this);
    actEditUndo = newAction(tr("Undo"), tr("Undo command"));
    actEditUndo->setShortcut(QKeySequence::Undo);
    // Undo and Redo start out disabled. From then on the undo stack reports changes through the
    // signal connected in step 8, which calls slotUpdateMenuEdit.
    actEditUndo->setEnabled(false);
    connect(actEditUndo, &QAction::triggered, this, &MWTavoBase::slotEditUndo);
    actEditRedo = newAction(tr("Redo"), tr("Redo command"));
    actEditRedo->setShortcut(QKeySequence::Redo);
    actEditRedo->setEnabled(false);
    connect(actEditRedo, &QAction::triggered, this, &MWTavoBase::slotEditRedo);
    actEditSelectAll = newAction(tr("Select ALL"), tr("Select All Item"), &MWTavoBase::slotEditSelectAll);
    actEditReThumb = newAction(tr("ReThumb"), tr("Re-thumbnail"), &MWTavoBase::slotEditReThumb);
    actEditReView = newAction(tr("ReView"), tr("Re-view result"), &MWTavoBase::slotEditReView);
    actEditReEdge = newAction(tr("ReEdge"), tr("Re-construct edge"), &MWTavoBase::slotEditReEdge);
    actEditReNode = newAction(tr("ReNode"), tr("Re-construct node; delete node and update feature"),
                              &MWTavoBase::slotEditReNode);
    actEditReTarget = newAction(tr("ReTarget"), tr("Re-construct node tree; ReNode + new Node"),
                                &MWTavoBase::slotEditReTarget);
    actEditBaseDir = newAction(tr("Set Base Dir"), tr("Base Dir is use to view related path"),
                               &MWTavoBase::slotEditBaseDir);
    // For a checkable action, triggered carries the new check state, which the slot takes as its
    // bool. A setChecked from code doesn't emit triggered, so restoring a stored state this way
    // doesn't run the slot.
    actEditReNodeRepair = newAction(tr("Repair Feature"), tr("Repair Feature at RE-Node"),
                                    &MWTavoBase::slotEditReNodeRepair, true);
    menuGrpSimType = new QMenu(tr("Feature Type"), this);
    agGrpSimType = new QActionGroup(this);
    actGrpSimTypeFirst = newAction(tr("FIRST"), tr("First Image Feature"), true);
    actGrpSimTypeBound2 = newAction(tr("BOUND2"), tr("First,Second, (n-1), n Image Feature"), true);
    actGrpSimTypeFull = newAction(tr("FULL"), tr("Full Image Feature"), true);
    // The order of adding matters twice. Step 3 fills the submenu from the group's action list,
    // and checkEntryOfSetting finds an entry by its position, the setting's value minus an offset.
    // For a group handled that way, a reordering changes which entry a stored value selects.
    for (QAction *a : {actGrpSimTypeFirst, actGrpSimTypeBound2, actGrpSimTypeFull})
        agGrpSimType->addAction(a);
    connect(agGrpSimType, &QActionGroup::triggered, this, &MWTavoBase::slotViewGrpSimType);
    actEditNodeLevelPlus = newAction(tr("Node Level +1"), tr("Selected / all node 's level +1"),
                                     &MWTavoBase::slotEditNodeLevelPlus);
    actEditNodeLevelMinus = newAction(tr("Node Level -1"), tr("Selected / all node 's level -1"),
                                      &MWTavoBase::slotEditNodeLevelMinus);
    actEditNodeLevelCustom = newAction(tr("Node Level ..."), tr("Selected / all node 's level set value"),
                                       &MWTavoBase::slotEditNodeLevelCustom);
    actEditEdgeLevelPlus = newAction(tr("Edge Level +1"), tr("Selected / all edge 's level +1"),
                                     &MWTavoBase::slotEditEdgeLevelPlus);
    actEditEdgeLevelMinus = newAction(tr("Edge Level -1"), tr("Selected / all edge 's level -1"),
                                      &MWTavoBase::slotEditEdgeLevelMinus);
    actEditEdgeLevelCustom = newAction(tr("Edge Level ..."), tr("Selected / all edge 's level set value"),
                                       &MWTavoBase::slotEditEdgeLevelCustom);
    actEditNodeZip = newAction(tr("Zip ..."), tr("Zip/UnZip"), &MWTavoBase::slotEditNodeZip);

    // ---- View
    menuView = new QMenu(tr("&View"), this);
    menuToolbar = new QMenu(tr("Toolbar"), this);
    actViewResizeTableRowCol = newAction(tr("Resize Table RowCol"), tr("Resize Table Cell Row and Col"),
                                         &MWTavoBase::slotViewResizeTableRowCol);
    menuSimType = new QMenu(tr("Sim Filter"), this);
    agSimType = new QActionGroup(this);
    // One exclusive group holds both the folder-level and the file-level filters, so two entries
    // read Complete Match and two read Same Cont, Diff FName. The status tips tell them apart: the
    // folder form of Complete Match also requires the same dname.
    actSimTypeNone = newAction(tr("No filter"), tr("No filter"), true);
    actSimTypeGroupComplete = newAction(tr("Complete Match"), tr("Same MD5; fname; dname"), true);
    actSimTypeGroupComplete->setIcon(colourIcon("#32cd32"));
    actSimTypeGroupDiffDName =
        newAction(tr("Same Cont, Diff DName"), tr("Same MD5; fname, Diff dname"), true);
    actSimTypeGroupDiffDName->setIcon(colourIcon("#c0ffc0"));
    actSimTypeGroupDiffFName = newAction(tr("Same Cont, Diff FName"), tr("Same MD5, Diff fname"), true);
    actSimTypeGroupDiffFName->setIcon(colourIcon("#ffffc0"));
    actSimTypeGroupSubset = newAction(tr("Subset"), tr("Other include Another"), true);
    actSimTypeGroupSubset->setIcon(colourIcon("#ffd0a0"));
    actSimTypeGroupSamePart = newAction(tr("Same Part"), tr("Same a number of file's MD5"), true);
    actSimTypeGroupSamePart->setIcon(colourIcon("#ffc0c0"));
    actSimTypeFileComplete = newAction(tr("Complete Match"), tr("Same MD5; fname"), true);
    // The file entries reuse the colour of the folder entry with the same conditions on MD5 and
    // fname: #c0ffc0 where both agree, #ffffc0 where the fname differs. A change to one of a pair
    // should be made to the other.
    actSimTypeFileComplete->setIcon(colourIcon("#c0ffc0"));
    actSimTypeFileDiffFName = newAction(tr("Same Cont, Diff FName"), tr("Same MD5, Diff fname"), true);
    actSimTypeFileDiffFName->setIcon(colourIcon("#ffffc0"));
    for (QAction *a :
         {actSimTypeNone, actSimTypeGroupComplete, actSimTypeGroupDiffDName, actSimTypeGroupDiffFName,
          actSimTypeGroupSubset, actSimTypeGroupSamePart, actSimTypeFileComplete, actSimTypeFileDiffFName})
        agSimType->addAction(a);
    connect(agSimType, &QActionGroup::triggered, this, &MWTavoBase::slotViewSimType);
    actViewSimValLimitHigh = newAction(tr("Sim Value Limit High ..."), tr("Set high sim value to view"),
                                       &MWTavoBase::slotViewSimValLimitHigh);
    actViewSimValLimitLow = newAction(tr("Sim Value Limit Low ..."), tr("Set low sim value to view"),
                                      &MWTavoBase::slotViewSimValLimitLow);
    actViewSimValLimitEdge = newAction(tr("Sim Value Limit Edge ..."), tr("Set low sim value to new edge"),
                                       &MWTavoBase::slotViewSimValLimitEdge);

    menuEdgeLevelFilter = new QMenu(tr("Edge Level Filter"), this);
    agEdgeLevelFilter = new QActionGroup(this);
    actEdgeLevelFilterNone = newAction(tr("No Filter (All)"), tr("No Filter (All)"), true);
    actEdgeLevelFilterEqual = newAction(tr("Equal (Lv==x)"), tr("Only equal level"), true);
    actEdgeLevelFilterNotEqual = newAction(tr("Not Equal (Lv!=x)"), tr("Only not equal level"), true);
    actEdgeLevelFilterOver = newAction(tr("Over (Lv>=x)"), tr("Only over level"), true);
    actEdgeLevelFilterUnder = newAction(tr("Under (Lv<=x)"), tr("Only under level"), true);
    for (QAction *a : {actEdgeLevelFilterNone, actEdgeLevelFilterEqual, actEdgeLevelFilterNotEqual,
                       actEdgeLevelFilterOver, actEdgeLevelFilterUnder})
        agEdgeLevelFilter->addAction(a);
    connect(agEdgeLevelFilter, &QActionGroup::triggered, this, &MWTavoBase::slotViewEdgeLevelFilter);
    // Not checkable and kept out of agEdgeLevelFilter, so opening the threshold dialog neither
    // takes the mark from the chosen filter nor calls slotViewEdgeLevelFilter.
    actViewEdgeLevelFilterThreshold = newAction(tr("Threshold ..."), tr("Set Threshold"));
    connect(actViewEdgeLevelFilterThreshold, &QAction::triggered, this,
            &MWTavoBase::slotViewEdgeLevelFilterThreshold);

    menuEdgeLimit = new QMenu(tr("Edge Num Limit"), this);
    agEdgeLimit = new QActionGroup(this);
    actEdgeLimitNone = newAction(tr("No-Limit"), tr("No limit number of view edge"), true);
    agEdgeLimit->addAction(actEdgeLimitNone);
    // Addresses of the member pointers, so the loop can set the members themselves and step 3 can
    // walk them again in the same order.
    QAction **limits[] = {&actEdgeLimit1, &actEdgeLimit2, &actEdgeLimit3, &actEdgeLimit4, &actEdgeLimit5};
    for (int i = 0; i < 5; ++i) {
        // Relies on the five setting ids following VIEW_LIMIT_EDGE1 without a gap, in the order of
        // the array. A stored 100 gives the text "100" and the tip "Max 100 view edges". The label
        // is fixed from here on, so a later change of the setting doesn't alter it.
        const int v = st->getInt(VIEW_LIMIT_EDGE1 + i);
        QAction *a = newAction(QString::number(v), tr("Max %1 view edges").arg(v), true);
        // A value of zero or less hides the entry but still creates it. The member stays non-null
        // for step 3, and the positions in the group don't shift: No-Limit is 0, the five limits
        // are 1 to 5 and Custom is 6, whichever of them are visible.
        a->setVisible(v > 0);
        agEdgeLimit->addAction(a);
        *limits[i] = a;
    }
    // Checkable and in the group like the fixed limits, so choosing it takes the mark from
    // whichever number had it.
    actEdgeLimitCustom = newAction(tr("Custom..."), tr("user set maximun value"), true);
    agEdgeLimit->addAction(actEdgeLimitCustom);
    connect(agEdgeLimit, &QActionGroup::triggered, this, &MWTavoBase::slotViewEdgeLimit);

    menuNodeName = new QMenu(tr("Node Name"), this);
    agNodeName = new QActionGroup(this);
    actNodeNameAbs = newAction(tr("Abs"), tr("Absorute"), true);
    actNodeNameRel = newAction(tr("Rel"), tr("Relation"), true);
    actNodeNameTerm = newAction(tr("Trem"), tr("Terminate"), true);
    for (QAction *a : {actNodeNameAbs, actNodeNameRel, actNodeNameTerm})
        agNodeName->addAction(a);
    connect(agNodeName, &QActionGroup::triggered, this, &MWTavoBase::slotViewNodeName);

    menuNodeComp = new QMenu(tr("Node Comp"), this);
    agNodeComp = new QActionGroup(this);
    // A switch of its own, outside agNodeComp, so it combines with any of the five sort keys
    // instead of replacing one. Its slot takes no parameter, so the new check state isn't handed
    // over as it is for the slots with a bool.
    actViewNodeCompInverse =
        newAction(tr("Inverse"), tr("Inverse order"), &MWTavoBase::slotViewNodeCompInverse, true);
    actNodeCompPath = newAction(tr("Path"), tr("Dir/File Path"), true);
    actNodeCompName = newAction(tr("Name"), tr("Dir/File Name"), true);
    actNodeCompLevel = newAction(tr("Level"), tr("Node Level"), true);
    actNodeCompDate = newAction(tr("Date"), tr("Dir/File timestump"), true);
    actNodeCompSize = newAction(tr("Size"), tr("Dir/File size [KB]"), true);
    for (QAction *a : {actNodeCompPath, actNodeCompName, actNodeCompLevel, actNodeCompDate, actNodeCompSize})
        agNodeComp->addAction(a);
    connect(agNodeComp, &QActionGroup::triggered, this, &MWTavoBase::slotViewNodeComp);

    menuNodeLevelFilter = new QMenu(tr("Node Level Filter"), this);
    agNodeLevelFilter = new QActionGroup(this);
    actNodeLevelFilterNone = newAction(tr("No Filter (All)"), tr("No Filter (All)"), true);
    actNodeLevelFilterEqual = newAction(tr("Equal (Lv==x)"), tr("Only equal level"), true);
    actNodeLevelFilterNotEqual = newAction(tr("Not Equal (Lv!=x)"), tr("Only not equal level"), true);
    actNodeLevelFilterOver = newAction(tr("Over (Lv>=x)"), tr("Only over level"), true);
    actNodeLevelFilterUnder = newAction(tr("Under (Lv<=x)"), tr("Only under level"), true);
    // This entry and the next compare the two nodes of a pair with each other, as their labels
    // say, while the Equal, Not Equal, Over and Under entries compare a level with the threshold
    // x. They come last in the group, at positions 5 and 6.
    actNodeLevelFilterEqualBoth =
        newAction(tr("Equal Both (LvA==LvB)"), tr("Only equal both node level"), true);
    actNodeLevelFilterNotEqualBoth =
        newAction(tr("Not Equal Both (LvA!=LvB)"), tr("Only not equal both node level"), true);
    for (QAction *a :
         {actNodeLevelFilterNone, actNodeLevelFilterEqual, actNodeLevelFilterNotEqual, actNodeLevelFilterOver,
          actNodeLevelFilterUnder, actNodeLevelFilterEqualBoth, actNodeLevelFilterNotEqualBoth})
        agNodeLevelFilter->addAction(a);
    connect(agNodeLevelFilter, &QActionGroup::triggered, this, &MWTavoBase::slotViewNodeLevelFilter);
    // Left out of the group for the same reason as the edge threshold: it opens a setting and is
    // not itself a filter choice.
    actViewNodeLevelFilterThreshold = newAction(tr("Threshold ..."), tr("Set Threshold"));
    connect(actViewNodeLevelFilterThreshold, &QAction::triggered, this,
            &MWTavoBase::slotViewNodeLevelFilterThreshold);

    menuViewColumn = new QMenu(tr("View column"), this);
    actViewColumnThumbNA = newAction(tr("ThumbA"), tr("Set Visible Column of Thumbnail A-side"), true);
    actViewColumnNameNA = newAction(tr("NodeA"), tr("Set Visible Column of Node A-side"), true);
    actViewColumnLevelNA = newAction(tr("Lv (NodeA)"), tr("Set Visible Column of Level A-side"), true);
    actViewColumnThumbNB = newAction(tr("ThumbB"), tr("Set Visible Column of Thumbnail B-side"), true);
    actViewColumnNameNB = newAction(tr("NodeB"), tr("Set Visible Column of Node B-side"), true);
    actViewColumnLevelNB = newAction(tr("Lv (NodeB)"), tr("Set Visible Column of Level B-side"), true);
    actViewColumnNameE = newAction(tr("Sim"), tr("Set Visible Column of Similar"), true);
    actViewColumnLevelE = newAction(tr("Lv (Sim)"), tr("Set Visible Column of Level Similar"), true);
    // The columns are marked as shown before the connections below are made. The order matters:
    // three of the actions are connected to toggled, and checking them afterwards would run their
    // slots while the window is still being built.
    for (QAction *a : {actViewColumnThumbNA, actViewColumnNameNA, actViewColumnLevelNA, actViewColumnThumbNB,
                       actViewColumnNameNB, actViewColumnLevelNB, actViewColumnNameE, actViewColumnLevelE})
        a->setChecked(true);
    // The first three follow check marks set from code too.
    connect(actViewColumnThumbNA, &QAction::toggled, this, &MWTavoBase::slotViewColumnThumbNA);
    connect(actViewColumnNameNA, &QAction::toggled, this, &MWTavoBase::slotViewColumnNameNA);
    // Uses triggered, so it answers to the user or to trigger() but not to setChecked. Code that
    // changes this mark has to pass the state on to the frame itself.
    connect(actViewColumnLevelNA, &QAction::triggered, this, &MWTavoBase::slotViewColumnLevelNA);
    // Uses toggled, as ThumbA and NodeA do, so a setChecked from code that really changes the mark
    // also runs the slot. Setting a mark to the state it already has emits nothing.
    connect(actViewColumnThumbNB, &QAction::toggled, this, &MWTavoBase::slotViewColumnThumbNB);
    connect(actViewColumnNameNB, &QAction::triggered, this, &MWTavoBase::slotViewColumnNameNB);
    connect(actViewColumnLevelNB, &QAction::triggered, this, &MWTavoBase::slotViewColumnLevelNB);
    connect(actViewColumnNameE, &QAction::triggered, this, &MWTavoBase::slotViewColumnNameE);
    connect(actViewColumnLevelE, &QAction::triggered, this, &MWTavoBase::slotViewColumnLevelE);
    actViewThumb = newAction(tr("Thumbnail"), tr("View Thumbnail ON/OFF"), &MWTavoBase::slotViewThumb, true);
    menuThumbSize = new QMenu(tr("Thumbnail Size"), this);
    agThumbSize = new QActionGroup(this);
    // The same scheme as for the edge limits: the addresses let the loop fill the members, and the
    // three setting ids must follow VIEW_THUMBNAIL_SIZE1 without a gap.
    QAction **sizes[] = {&actThumbSize1, &actThumbSize2, &actThumbSize3};
    for (int i = 0; i < 3; ++i) {
        // arg replaces both occurrences of %1, so a stored 128 gives "128 x 128". The text serves
        // as the status tip as well. Unlike the edge limits, a size of zero is not hidden.
        const QString t = QStringLiteral("%1 x %1").arg(st->getInt(VIEW_THUMBNAIL_SIZE1 + i));
        *sizes[i] = newAction(t, t, true);
        agThumbSize->addAction(*sizes[i]);
    }
    // Joins the group last, at position 3 after the fixed sizes at 0 to 2, and shares their
    // exclusive mark.
    actThumbSizeCustom = newAction(tr("Custom Size ..."), tr("Set Custom Size"), true);
    agThumbSize->addAction(actThumbSizeCustom);
    connect(agThumbSize, &QActionGroup::triggered, this, &MWTavoBase::slotViewThumbSize);
    actViewInfo = newAction(tr("Info"), tr("Information"), &MWTavoBase::slotViewInfo, true);

    // ---- Option
    menuOption = new QMenu(tr("&Option"), this);
    actOptNNEMax = newAction(tr("Num of NE Max ..."), tr("Set Num of Max from Node to Edge"),
                             &MWTavoBase::slotOptNNEMax);
    actOptSetUnionDust =
        newAction(tr("Set Union Dust"), tr("Use Union Dust Box / User Dust Box on Every Drive"), true);
    connect(actOptSetUnionDust, &QAction::triggered, this, &MWTavoBase::slotOptSetUnionDust);
    actOptSetDustPath =
        newAction(tr("Set Dust Path ..."), tr("Set dust path"), &MWTavoBase::slotOptSetDustPath);
    actOptClearDust = newAction(tr("Clear Dustbox"), tr("Delete file and dir in dustbox"));
    // slotOptClearDust has two overloads, and qOverload<> picks the one without a parameter. With
    // the other one, the false carried by triggered would arrive as confirm.
    connect(actOptClearDust, &QAction::triggered, this, qOverload<>(&MWTavoBase::slotOptClearDust));
    actOptClearDustAtEnd =
        newAction(tr("Clear Dustbox At End"), tr("Delete file and dir in dustbox at end"), true);
    connect(actOptClearDustAtEnd, &QAction::triggered, this, &MWTavoBase::slotOptClearDustAtEnd);
    actOptLimitMem =
        newAction(tr("Limit Memory"), tr("Limit safe memory"), &MWTavoBase::slotOptLimitMem, true);
    actOptNThread = newAction(tr("Num Thread ..."), tr("Set Num Thread"), &MWTavoBase::slotOptNThread);
    // The slot has no parameter, so the check state that triggered carries is dropped on the way.
    actOptAutoResizeTableRC =
        newAction(tr("Auto Resize Table RC"), tr("Auto resize table cell row and col"), true);
    connect(actOptAutoResizeTableRC, &QAction::triggered, this, &MWTavoBase::slotOptAutoResizeTableRC);
    actOptFont = newAction(tr("Font ..."), tr("Set Application Font"), &MWTavoBase::slotOptFont);
    actOptDefault = newAction(tr("Default Option"), tr("Return Default Option"), &MWTavoBase::slotOptDefault);
    actOptSave = newAction(tr("Save Option"), tr("Save option"), &MWTavoBase::slotOptSave);
    actOptAppSize = newAction(tr("Max App Size [MB] ..."), tr("Set Application Max Memory Size"),
                              &MWTavoBase::slotOptAppSize);
    actOptCacheMemory =
        newAction(tr("Cache Memory"), tr("Set Use Cache Memory"), &MWTavoBase::slotOptCacheMemory, true);
    actOptCachePath = newAction(tr("Cache Path ..."), tr("Set Cache Path"), &MWTavoBase::slotOptCachePath);
    actOptCacheAppSize =
        newAction(tr("Cache App Size [MB] ..."), tr("Set Threshold Memory, which use cache"));
    connect(actOptCacheAppSize, &QAction::triggered, this, &MWTavoBase::slotOptCacheAppSize);
    actOptCacheBlockNum =
        newAction(tr("Cache Block Num ..."), tr("Set Num of Cache Block, which is node per 1 cache file"));
    connect(actOptCacheBlockNum, &QAction::triggered, this, &MWTavoBase::slotOptCacheBlockNum);

    // ---- Window, Help
    menuWindow = new QMenu(tr("&Window"), this);
    actWindowFileView = newAction(tr("FileView"), tr("Show FileView"), &MWTavoBase::slotWinFileView);
    actWindowImageView = newAction(tr("ImageView"), tr("Show ImageView"), &MWTavoBase::slotWinImageView);
    menuHelp = new QMenu(tr("&Help"), this);
    actHelpDocHtml =
        newAction(tr("Doc(HTML) ..."), tr("Open doc/index.html on Browser"), &MWTavoBase::slotHelpDocHtml);
    actHelpAboutQt = newAction(tr("About Qt ..."), tr("Show the Qt library's About box"));
    // Goes to the application object and not to the window. aboutQt takes no argument, so the
    // signal's bool is dropped.
    connect(actHelpAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    actHelpDocLicenseLGPL = newAction(tr("License Agreement (Qt/LGPL) ..."), tr("Open license_LGPL.txt"),
                                      &MWTavoBase::slotHelpDocLicenseLGPL);
    actHelpDocLicenseOpenCV =
        newAction(tr("License Agreement (OpenCV/BSD) ..."), tr("Open license_OpenCV.txt"));
    connect(actHelpDocLicenseOpenCV, &QAction::triggered, this, &MWTavoBase::slotHelpDocLicenseOpenCV);
    actHelpVersion = newAction(tr("Version"), tr("View Application Version"), &MWTavoBase::slotHelpVersion);

    // Step 2: recent files.
    createRecentFileActions();

    // Step 3: assemble the menus.
    menuSearch->clear();
    // The menus are new and empty here, so clearing them removes nothing. Were they filled again
    // later, the actions would survive a clear because the window is their parent, while
    // separators made with addSeparator belong to the menu and would go with it.
    menuTarget->clear();
    menuTarget->addAction(actTargetSelf);
    menuTarget->addAction(actTargetQuery);
    menuSearch->addMenu(menuTarget);
    menuSearch->addSeparator();
    // The submenu has no entries yet. Whatever is added to menuMode later shows up here, since the
    // Search menu refers to the same object.
    menuSearch->addMenu(menuMode);
    menuSearch->addAction(actSearchConvert);
    menuSearch->addSeparator();
    menuSearch->addAction(actExit);

    menuFile->clear();
    menuFile->addAction(actFileLoad);
    menuFile->addAction(actFileSave);
    // With DDEBUG set, the save variants sit together in a submenu. Otherwise Save As Name stands
    // directly in the File menu, and the other two can't be reached from it.
    if (ddebug) {
        menuFileSaveAs->clear();
        menuFileSaveAs->addAction(actFileSaveAsName);
        menuFileSaveAs->addAction(actFileSaveAsComp);
        menuFileSaveAs->addAction(actFileSaveAsUseCache);
        menuFile->addMenu(menuFileSaveAs);
    } else {
        menuFile->addAction(actFileSaveAsName);
    }
    menuFile->addAction(actSep1);
    // Needs createRecentFileActions to have run. The hidden spare entries are added too, so a file
    // opened later can appear by giving one a text and showing it, without rebuilding the menu.
    for (QAction *a : std::as_const(lRecentFileActions))
        menuFile->addAction(a);
    menuFile->addAction(actFileClearRecentFiles);
    menuFile->addAction(actSep2);
    menuFile->addAction(actFileAdd);
    menuFile->addAction(actSep3);
    menuFile->addAction(actFileClear);
    menuFile->addAction(actFileClearAll);
    // Cache clearing and the result tools appear only with DDEBUG set. actSep4 comes inside the
    // block, so no separator is left dangling at the end of the menu without it.
    if (ddebug) {
        menuFile->addAction(actFileClearCache);
        menuFile->addAction(actFileClearCacheAll);
        menuFile->addAction(actSep4);
        menuFile->addAction(actFileSimResult);
        menuFile->addAction(actFileJudgeSim);
    }

    menuEdit->clear();
    menuEdit->addAction(actEditUndo);
    menuEdit->addAction(actEditRedo);
    menuEdit->addSeparator();
    menuEdit->addAction(actEditSelectAll);
    menuEdit->addSeparator();
    for (QAction *a : {actEditReThumb, actEditReView, actEditReEdge, actEditReNode, actEditReTarget})
        menuEdit->addAction(a);
    menuEdit->addSeparator();
    menuEdit->addAction(actEditBaseDir);
    menuEdit->addSeparator();
    menuEdit->addAction(actEditReNodeRepair);
    menuGrpSimType->clear();
    // Copies the group's order, so the entries show in the order in which they joined
    // agGrpSimType.
    menuGrpSimType->addActions(agGrpSimType->actions());
    menuEdit->addMenu(menuGrpSimType);
    menuEdit->addSeparator();
    menuEdit->addAction(actEditNodeLevelPlus);
    menuEdit->addAction(actEditNodeLevelMinus);
    menuEdit->addAction(actEditNodeLevelCustom);
    menuEdit->addSeparator();
    menuEdit->addAction(actEditEdgeLevelPlus);
    menuEdit->addAction(actEditEdgeLevelMinus);
    menuEdit->addAction(actEditEdgeLevelCustom);
    menuEdit->addSeparator();
    menuEdit->addAction(actEditNodeZip);

    menuView->clear();
    // Still empty here. createToolbars adds one show/hide entry for each toolbar it builds, so
    // this menu must exist before that step.
    menuView->addMenu(menuToolbar);
    menuView->addSeparator();
    menuView->addAction(actViewResizeTableRowCol);
    // The same object that already stands in the File menu. Sharing between menus is fine, but
    // within View each further line takes the next separator, up to actSep4.
    menuView->addAction(actSep1);
    menuSimType->clear();
    menuSimType->addAction(actSimTypeNone);
    menuSimType->addAction(actSep1);
    // The entries are listed by hand instead of taken from agSimType, because a separator comes
    // between No filter and the rest. A new filter action has to be added to this list, to the
    // group above and to the toolbar menu in createToolbars.
    for (QAction *a :
         {actSimTypeGroupComplete, actSimTypeGroupDiffDName, actSimTypeGroupDiffFName, actSimTypeGroupSubset,
          actSimTypeGroupSamePart, actSimTypeFileComplete, actSimTypeFileDiffFName})
        menuSimType->addAction(a);
    menuView->addMenu(menuSimType);
    menuView->addAction(actViewSimValLimitHigh);
    menuView->addAction(actViewSimValLimitLow);
    menuView->addAction(actViewSimValLimitEdge);
    menuEdgeLevelFilter->clear();
    menuEdgeLevelFilter->addActions(agEdgeLevelFilter->actions());
    menuEdgeLevelFilter->addAction(actSep1);
    menuEdgeLevelFilter->addAction(actViewEdgeLevelFilterThreshold);
    menuView->addMenu(menuEdgeLevelFilter);
    menuEdgeLimit->clear();
    menuEdgeLimit->addAction(actEdgeLimitNone);
    menuEdgeLimit->addAction(actSep1);
    // Walks the array from above, so entries with a limit of zero or less are added as well and
    // simply stay invisible.
    for (QAction **a : limits)
        menuEdgeLimit->addAction(*a);
    // actSep1 is already in this menu, and adding it a second time would move it down from its
    // place under No-Limit. Hence the second separator object.
    menuEdgeLimit->addAction(actSep2);
    menuEdgeLimit->addAction(actEdgeLimitCustom);
    menuView->addMenu(menuEdgeLimit);
    menuView->addAction(actSep2);
    menuNodeName->clear();
    menuNodeName->addActions(agNodeName->actions());
    menuView->addMenu(menuNodeName);
    menuNodeComp->clear();
    // Inverse comes first and apart from the sort keys, since it can be on together with any of
    // them.
    menuNodeComp->addAction(actViewNodeCompInverse);
    menuNodeComp->addAction(actSep1);
    menuNodeComp->addActions(agNodeComp->actions());
    menuView->addMenu(menuNodeComp);
    menuNodeLevelFilter->clear();
    menuNodeLevelFilter->addActions(agNodeLevelFilter->actions());
    menuNodeLevelFilter->addAction(actSep1);
    menuNodeLevelFilter->addAction(actViewNodeLevelFilterThreshold);
    menuView->addMenu(menuNodeLevelFilter);
    menuView->addAction(actSep3);
    menuViewColumn->clear();
    for (QAction *a : {actViewColumnThumbNA, actViewColumnNameNA, actViewColumnLevelNA, actViewColumnThumbNB,
                       actViewColumnNameNB, actViewColumnLevelNB, actViewColumnNameE, actViewColumnLevelE})
        menuViewColumn->addAction(a);
    menuView->addMenu(menuViewColumn);
    menuView->addAction(actViewThumb);
    menuThumbSize->clear();
    for (QAction **a : sizes)
        menuThumbSize->addAction(*a);
    menuThumbSize->addAction(actSep1);
    menuThumbSize->addAction(actThumbSizeCustom);
    menuView->addMenu(menuThumbSize);
    menuView->addAction(actSep4);
    menuView->addAction(actViewInfo);

    menuOption->clear();
    // actSep1 is added together with its one entry, so without DDEBUG the menu doesn't open with a
    // separator.
    if (ddebug) {
        menuOption->addAction(actOptNNEMax);
        menuOption->addAction(actSep1);
    }
    menuOption->addAction(actOptSetUnionDust);
    menuOption->addAction(actOptSetDustPath);
    menuOption->addAction(actOptClearDust);
    menuOption->addAction(actOptClearDustAtEnd);
    // The memory limit and thread count entries depend on WEK, a switch separate from DDEBUG.
    // Either, both or neither of the two blocks may be present.
    if (wek) {
        menuOption->addAction(actOptLimitMem);
        menuOption->addAction(actOptNThread);
    }
    menuOption->addAction(actSep3);
    menuOption->addAction(actOptAutoResizeTableRC);
    menuOption->addAction(actSep4);
    menuOption->addAction(actOptFont);
    menuOption->addAction(actSep5);
    menuOption->addAction(actOptDefault);
    menuOption->addAction(actOptSave);

    menuWindow->clear();
    menuWindow->addAction(actWindowFileView);
    menuWindow->addAction(actWindowImageView);

    menuHelp->clear();
    menuHelp->addAction(actHelpDocHtml);
    menuHelp->addAction(actHelpAboutQt);
    menuHelp->addAction(actHelpDocLicenseLGPL);
    menuHelp->addAction(actHelpDocLicenseOpenCV);
    menuHelp->addAction(actSep1);
    menuHelp->addAction(actHelpVersion);

    // Step 4: the menu bar.
    for (QMenu *m : {menuSearch, menuFile, menuEdit, menuView, menuOption, menuWindow, menuHelp})
        menuBar()->addMenu(m);

    // Step 5: toolbars.
    createToolbars();

    // Step 6: title.
    setWindowTitle(QObject::tr("Tavo"));

    // Step 7: status bar.
    createStatusBar();

    // Step 8: undo stack.
    connect(CmdMng::instance(), &CmdMng::sig_updateMenuEdit, this, &MWTavoBase::slotUpdateMenuEdit);
    // The command manager is reached through a shared instance, while the receiver is this window.
    // Qt drops both connections when the window is destroyed, so no disconnect is needed.
    connect(CmdMng::instance(), &CmdMng::sig_cmdFailed, this, &MWTavoBase::slotCmdFailed);

    // Steps 9, 10.
    menuContext = new QMenu(tr("Context Menu"), this);
    // Without this Qt delivers no drag or drop events to the window, and the drag and drop
    // handlers declared in the class would not be called.
    setAcceptDrops(true);
}

// The number of recent-file entries is fixed for the window's life; a stored
// maximum outside 0..50 is taken as the nearest bound.
static int recentFileMax() {
    // A stored 200 gives 50 and a stored -3 gives 0. With 0 no recent-file entries are created,
    // and the stored list is left as it is.
    return std::clamp(settingInt(RECENT_FILE_MAX), 0, 50);
}

// Creates one action for each possible position and pairs action i with path i of the stored list,
// dropping paths that no longer exist on the way. With the list a, gone, b and a maximum of 5, the
// entries become a and b, three more stay hidden, and a, b is stored back.
void MWTavoBase::createRecentFileActions() {
    agRecentFile = new QActionGroup(this);
    // The entries are commands and not a choice among states. The group serves to bring their
    // triggers to one slot, which receives the action that was picked.
    agRecentFile->setExclusive(false);
    connect(agRecentFile, &QActionGroup::triggered, this, &MWTavoBase::slotFileRecentFile);
    QStringList list = settingStringList(RECENT_FILE_LIST);
    const int max = recentFileMax();
    bool removed = false;
    for (int i = 0; i < max; ++i) {
        // A loop and not a single test, because after a removal the next path moves to position i
        // and may be missing too. Checking stops once the maximum number of entries is filled, so
        // paths further down the list stay in it unchecked.
        while (i < list.size() && !QFile::exists(list.at(i))) {
            list.removeAt(i);
            removed = true;
        }
        // Created even when no path is left for it. The number of actions is then always the
        // maximum, and a position in lRecentFileActions keeps its meaning.
        auto *a = new QAction(QString(), this);
        if (i < list.size()) {
            // Shows just the last part of the path, so two files of the same name in different
            // folders look alike. The action doesn't carry the path: its position is what ties it
            // to the list.
            a->setText(lastNameOfPath(list.at(i)));
            a->setVisible(true);
        } else {
            a->setVisible(false);
        }
        agRecentFile->addAction(a);
        lRecentFileActions.append(a);
    }
    // Written back only when something was dropped, which keeps the stored list in step with the
    // positions of the entries. A file that is merely out of reach, such as one on a removed
    // drive, counts as missing and is dropped as well.
    if (removed) AppSettings::instance()->setStringList(RECENT_FILE_LIST, list);
}

// Finds the action for a name from the toolbar settings by a linear search of a fixed table. An
// empty label gives the menu action itself, and any other label gives a new copy with that text.
// An unknown name gives null, and createToolbars then adds nothing.
QAction *MWTavoBase::toolbarAction(const QString &name, const QString &label) {
    // Holds pointers to members and not to objects, so one static table serves any window, and the
    // action is looked up in this window at the time of the call. The slot type has no parameters,
    // so a command whose slot needs the check state can't be listed.
    struct Entry {
        const char *name;
        QAction *MWTavoBase::*action;
        void (MWTavoBase::*slot)();
    };
    // The names are the ones the toolbar settings are matched against, letter case included.
    // Renaming one makes stored toolbars lose that button without a message.
    static const Entry table[] = {
        {"FILE_LOAD", &MWTavoBase::actFileLoad, &MWTavoBase::slotFileLoad},
        {"FILE_SAVE", &MWTavoBase::actFileSave, &MWTavoBase::slotFileSave},
        {"FILE_ADD", &MWTavoBase::actFileAdd, &MWTavoBase::slotFileAdd},
        {"FILE_CLEAR", &MWTavoBase::actFileClear, &MWTavoBase::slotFileClear},
        {"FILE_CLEAR_ALL", &MWTavoBase::actFileClearAll, &MWTavoBase::slotFileClearAll},
        {"EDIT_UNDO", &MWTavoBase::actEditUndo, &MWTavoBase::slotEditUndo},
        {"EDIT_REDO", &MWTavoBase::actEditRedo, &MWTavoBase::slotEditRedo},
        {"EDIT_RE_THUMB", &MWTavoBase::actEditReThumb, &MWTavoBase::slotEditReThumb},
        {"EDIT_RE_VIEW", &MWTavoBase::actEditReView, &MWTavoBase::slotEditReView},
        {"EDIT_RE_EDGE", &MWTavoBase::actEditReEdge, &MWTavoBase::slotEditReEdge},
        {"EDIT_RE_NODE", &MWTavoBase::actEditReNode, &MWTavoBase::slotEditReNode},
        {"EDIT_RE_TARGET", &MWTavoBase::actEditReTarget, &MWTavoBase::slotEditReTarget},
        {"EDIT_NODE_LEVEL_PLUS", &MWTavoBase::actEditNodeLevelPlus, &MWTavoBase::slotEditNodeLevelPlus},
        {"EDIT_NODE_LEVEL_MINUS", &MWTavoBase::actEditNodeLevelMinus, &MWTavoBase::slotEditNodeLevelMinus},
        {"EDIT_NODE_LEVEL_CUSTOM", &MWTavoBase::actEditNodeLevelCustom, &MWTavoBase::slotEditNodeLevelCustom},
        {"EDIT_EDGE_LEVEL_PLUS", &MWTavoBase::actEditEdgeLevelPlus, &MWTavoBase::slotEditEdgeLevelPlus},
        {"EDIT_EDGE_LEVEL_MINUS", &MWTavoBase::actEditEdgeLevelMinus, &MWTavoBase::slotEditEdgeLevelMinus},
        {"EDIT_EDGE_LEVEL_CUSTOM", &MWTavoBase::actEditEdgeLevelCustom, &MWTavoBase::slotEditEdgeLevelCustom},
        {"EDIT_NODE_ZIP", &MWTavoBase::actEditNodeZip, &MWTavoBase::slotEditNodeZip},
        {"VIEW_SIM_VAL_LIMIT_HIGH", &MWTavoBase::actViewSimValLimitHigh,
         &MWTavoBase::slotViewSimValLimitHigh},
        {"VIEW_SIM_VAL_LIMIT_LOW", &MWTavoBase::actViewSimValLimitLow, &MWTavoBase::slotViewSimValLimitLow},
        {"VIEW_SIM_VAL_LIMIT_EDGE", &MWTavoBase::actViewSimValLimitEdge,
         &MWTavoBase::slotViewSimValLimitEdge},
        {"OPT_CLEAR_DUST", &MWTavoBase::actOptClearDust, qOverload<>(&MWTavoBase::slotOptClearDust)},
        {"HELP_DOC_HTML", &MWTavoBase::actHelpDocHtml, &MWTavoBase::slotHelpDocHtml},
        {"HELP_VERSION", &MWTavoBase::actHelpVersion, &MWTavoBase::slotHelpVersion},
    };
    for (const Entry &e : table) {
        if (name != QLatin1String(e.name)) continue;
        // Read from the window now, so createActions must already have set the member. If it were
        // still null, the unlabelled case would return null just as for an unknown name.
        QAction *menuAction = this->*(e.action);
        // Menu and toolbar then show the same object, so its enabled state, text and shortcut stay
        // the same in both places.
        if (label.isEmpty()) return menuAction;
        // A copy with its own text that runs the same command.
        // It calls the slot itself: the menu action may be disabled meanwhile.
        auto *copy = new QAction(label, this);
        connect(copy, &QAction::triggered, this, e.slot);
        // Qt doesn't link the copy to the menu action, and a new copy starts enabled even if the
        // original is disabled. The pair recorded here lets other code find the copy by the menu
        // action it stands for. A command labelled in two toolbars gives two pairs with the same
        // first member.
        lLabelledCopies.append(qMakePair(menuAction, copy));
        return copy;
    }
    return nullptr;
}

// Builds up to six toolbars from pairs of settings, one list with action names and one with
// labels, matched by index. Must run after the actions and menuToolbar exist. The bars start
// hidden, and their entries in the Toolbar menu show them.
void MWTavoBase::createToolbars() {
    // The title is the untranslated text, marked for the translation tools by QT_TR_NOOP and
    // translated when the bar is built. The two numbers are setting ids, not counts.
    struct Bar {
        const char *title;
        int ids;
        int labels;
    };
    static const Bar bars[] = {
        {QT_TR_NOOP("System"), TOOLBAR_SYS_ID, TOOLBAR_SYS_LBL},
        {QT_TR_NOOP("Mode Bin"), TOOLBAR_BIN_ID, TOOLBAR_BIN_LBL},
        {QT_TR_NOOP("Mode OpenCV"), TOOLBAR_OPENCV_ID, TOOLBAR_OPENCV_LBL},
        {QT_TR_NOOP("User0"), TOOLBAR_USER0_ID, TOOLBAR_USER0_LBL},
        {QT_TR_NOOP("User1"), TOOLBAR_USER1_ID, TOOLBAR_USER1_LBL},
        {QT_TR_NOOP("User2"), TOOLBAR_USER2_ID, TOOLBAR_USER2_LBL},
    };
    for (const Bar &b : bars) {
        const QStringList names = settingStringList(b.ids);
        const QStringList labels = settingStringList(b.labels);
        // A toolbar without configured names isn't created at all, so it has no entry in the
        // Toolbar menu either.
        if (names.isEmpty()) continue;
        const QString title = tr(b.title);
        auto *tb = new QToolBar(title, this);
        // QMainWindow::saveState and restoreState recognise a toolbar by its object name. The name
        // here is the translated title, so a state saved under one language doesn't match the bars
        // under another where the titles differ.
        tb->setObjectName(title);
        // Hidden explicitly, so showing the window doesn't show the bar along with it.
        tb->hide();
        addToolBar(tb);
        // Qt provides this checkable action with the toolbar and keeps its mark in step with the
        // bar's visibility, so it needs no slot here.
        menuToolbar->addAction(tb->toggleViewAction());
        for (int i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            // The label list may be shorter than the name list. With three names and one label,
            // the second and third get an empty label and so use the menu action itself.
            const QString label = i < labels.size() ? labels.at(i) : QString();
            // An id of 0 means the name isn't known, and the entry is skipped. The test comes
            // before the special names, so "--", MODE and VIEW_SIM_TYPE also need a non-zero id to
            // get any further.
            if (actionIdOfName(name) == 0) continue;
            if (name == QLatin1String("--")) {
                tb->addSeparator();
            } else if (name == QLatin1String("MODE")) {
                // Made at the first MODE entry and then shared by any other toolbar that has one.
                // Without such an entry the member stays null, so code that uses it has to check.
                // A configured label has no effect on this button.
                if (!menuTBMatchMode) {
                    menuTBMatchMode = new QMenu(tr("MatchMode"), this);
                    // The menu's own action stands for the button in the toolbar. Its trigger
                    // comes from a click on the button itself, apart from choosing an entry in the
                    // menu.
                    connect(menuTBMatchMode->menuAction(), &QAction::triggered, this,
                            &MWTavoBase::slotTBDMenuMatchMode);
                }
                tb->addAction(menuTBMatchMode->menuAction());
            } else if (name == QLatin1String("VIEW_SIM_TYPE")) {
                // Built once and shared, as for MODE. It holds the same action objects as the Sim
                // Filter menu, so the check mark, icons and enabled states agree in both without
                // extra code.
                if (!menuTBViewSimType) {
                    menuTBViewSimType = new QMenu(tr("ViewSimType"), this);
                    menuTBViewSimType->addAction(actSimTypeNone);
                    menuTBViewSimType->addSeparator();
                    for (QAction *a :
                         {actSimTypeGroupComplete, actSimTypeGroupDiffDName, actSimTypeGroupDiffFName,
                          actSimTypeGroupSubset, actSimTypeGroupSamePart, actSimTypeFileComplete,
                          actSimTypeFileDiffFName})
                        menuTBViewSimType->addAction(a);
                    connect(menuTBViewSimType->menuAction(), &QAction::triggered, this,
                            &MWTavoBase::slotTBDMenuViewSimType);
                }
                tb->addAction(menuTBViewSimType->menuAction());
            } else if (QAction *a = toolbarAction(name, label)) {
                // Adding an action that the bar already holds moves it instead of doubling it. The
                // same unlabelled name twice in one list therefore gives one button, at the later
                // place, while labelled entries are separate copies and both appear.
                tb->addAction(a);
            }
        }
    }
}

// Creates the data label, the progress bar and the Stop button in that order, left to right. The
// window owns them, and the members let the status slots reach them later.
void MWTavoBase::createStatusBar() {
    lblDataInfo = new QLabel(this);
    // A permanent widget sits at the right end and isn't covered by temporary status messages, so
    // the label can be read while a message is showing.
    statusBar()->addPermanentWidget(lblDataInfo, 0);
    // The setting is read at this one moment. Changing it later has no effect on the label unless
    // its visibility is set again.
    lblDataInfo->setVisible(settingBool(ALWAYS_VIEW_DATA_INFO));
    pbProgress = new QProgressBar(this);
    statusBar()->addPermanentWidget(pbProgress, 0);
    // The progress bar and the Stop button below keep their places in the status bar but start
    // hidden, as no job runs while the window is being built.
    pbProgress->hide();
    // Limits the width to 150 pixels, so the bar can't take the room of the message text on the
    // left.
    pbProgress->setMaximumSize(150, 16777215);
    btnStop = new QPushButton(tr("Stop"), this);
    statusBar()->addPermanentWidget(btnStop, 0);
    btnStop->hide();
    // Stop reaches the conversion here and each frame's job through its own connection.
    connect(btnStop, &QPushButton::clicked, this, &MWTavoBase::slotStatusStopButton);
}
