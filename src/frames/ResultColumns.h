#pragma once
// The columns of a result frame's table: header labels by COMP_TYPE, the default widths, the
// saved header layout (TABLE_STATE), the column toggles of the settings, and the row-number
// header.
#include <QObject>
#include <QString>

class QHeaderView;
class QWidget;
class ResultFrameBase;

class ResultColumns : public QObject {
    Q_OBJECT
public:
    explicit ResultColumns(ResultFrameBase &frame);

    // The vertical header of row numbers, sized from its first and last number only.
    static QHeaderView *newRowNumberHeader(QWidget *parent);
    // Header label of a column for COMP_TYPE 1 or 2 (empty for another value).
    QString label(int column, int compType) const;
    // Labels, movable columns and default widths of a new table.
    void setUp();
    // Labels, visibility and the saved layout as the settings say.
    void restore();
    void save();
    // Shows the columns the settings turn on (thumbnail columns only while thumbnails show).
    void applyVisibility();
    void setShown(int column, bool on);
    // A column toggle of the menu: the setting, the column, and thumbnails when both thumbnail
    // columns agree.
    void toggle(int settingId, int column, bool on);

private:
    void setLabels();

    ResultFrameBase &f;
};
