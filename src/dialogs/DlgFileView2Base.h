/*
 * Holds the pointers through which a dialog reaches the widgets of its form. They are null until
 * setupUi creates the widgets as children of the given dialog, and retranslateUi then writes their
 * texts. The class deletes nothing: Qt destroys the widgets with the dialog, so the pointers must
 * not be used after that.
 */
#pragma once
// The form the folder-pair views share: both sides' path and name panes with their edit buttons,
// the middle row that copies names across, the two file tables and the return buttons.
#include <QDialog>

// Pointers need only the class names; a source file that calls into a widget has to include its Qt
// header itself.
class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;

// Not a QObject and without slots of its own, so setupUi connects signals to the dialog it is
// given.
class DlgFileView2Base {
public:
    // From here to btnClose, setupUi uses the member's name as the object name too. Slots
    // connected by name depend on that string, so a rename has to cover both.
    QVBoxLayout *verticalLayout_5 = nullptr;
    QHBoxLayout *horizontalLayout_14 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *labelA = nullptr;
    QTextEdit *teditDpathOrgA = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QTextEdit *teditDnamePA = nullptr;
    QPushButton *addDirAEButton = nullptr;
    QPushButton *setDirAButton = nullptr;
    QPushButton *addDirASButton = nullptr;
    QTextEdit *teditDnameA = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *deleteDirAButton = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QPushButton *deleteABButton = nullptr;
    QHBoxLayout *horizontalLayout_11 = nullptr;
    // A stands on the left, so this is the A-to-B direction and moveDirLeft the reverse.
    QPushButton *moveDirRight = nullptr;
    QPushButton *moveDirLeft = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *labelB = nullptr;
    QTextEdit *teditDpathOrgB = nullptr;
    QHBoxLayout *horizontalLayout_10 = nullptr;
    QTextEdit *teditDnamePB = nullptr;
    QPushButton *addDirBEButton = nullptr;
    QPushButton *setDirBButton = nullptr;
    QPushButton *addDirBSButton = nullptr;
    QTextEdit *teditDnameB = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QPushButton *deleteDirBButton = nullptr;
    QFrame *line_2 = nullptr;
    QHBoxLayout *horizontalLayout_13 = nullptr;
    QLabel *labelA_2 = nullptr;
    QTextEdit *teditDname2A = nullptr;
    QPushButton *renameDirA2Button = nullptr;
    QHBoxLayout *horizontalLayout_12 = nullptr;
    QPushButton *rnDirBEButton = nullptr;
    QPushButton *rnDirBSButton = nullptr;
    QPushButton *swapNameButton = nullptr;
    QPushButton *rnDirAEButton = nullptr;
    QPushButton *rnDirASButton = nullptr;
    QHBoxLayout *horizontalLayout_15 = nullptr;
    QLabel *labelB_2 = nullptr;
    QTextEdit *teditDname2B = nullptr;
    QPushButton *renameDirB2Button = nullptr;
    QFrame *line = nullptr;
    QHBoxLayout *horizontalLayout_18 = nullptr;
    QVBoxLayout *layoutFileListA = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QLabel *lblFileListA = nullptr;
    QTableWidget *tableFnameA = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QHBoxLayout *horizontalLayout_17 = nullptr;
    QPushButton *moveFileRight = nullptr;
    QPushButton *moveFileLeft = nullptr;
    QVBoxLayout *layoutFileListB = nullptr;
    QHBoxLayout *horizontalLayout_8 = nullptr;
    QLabel *lblFileListB = nullptr;
    QTableWidget *tableFnameB = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    // The form creates this box as well as the separate btnIgnore and btnClose, and hides neither.
    QDialogButtonBox *dialogButton = nullptr;
    QHBoxLayout *horizontalLayout_16 = nullptr;
    QPushButton *btnEdgeLvUp = nullptr;
    QPushButton *btnIgnore = nullptr;
    QPushButton *btnEdgeLvDown = nullptr;
    QPushButton *btnClose = nullptr;

    void setupUi(QDialog *dlg);
    void retranslateUi(QDialog *dlg);
};
