#pragma once
// What the process-wide tool dialogs (image browser, query list) share: one instance made on first use,
// a place on screen kept in four settings (written on every hide, applied on show only when it was ever
// written), and file drops handed over as local paths.
#include <QDialog>
#include <QStringList>

class ToolDialog : public QDialog {
    Q_OBJECT
public:
    // Setting ids of the dialog's place.
    struct PlaceKeys {
        int x, y, w, h;
    };

protected:
    ToolDialog(const PlaceKeys &keys, QWidget *parent = nullptr);
    void restorePlace();
    void storePlace();
    // Further state of the dialog, after its place (on show and on hide).
    virtual void restoreState() {}
    virtual void storeState() {}
    // The URLs of an accepted drop, as absolute clean local paths.
    virtual void pathsDropped(const QStringList &paths) = 0;

    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    PlaceKeys place;
};

// The one instance of a tool dialog D (its constructor and destructor may stay private: D befriends this).
template <class D> class ToolDialogInstance {
public:
    static D *getInstance() {
        if (!self) self = new D();
        return self;
    }
    static bool hasInstance() { return self != nullptr; }
    static void deleteInstance() {
        delete self;
        self = nullptr;
    }

protected:
    // From D's destructor: a dialog deleted some other way is forgotten as well.
    static void forget(const D *d) {
        if (self == d) self = nullptr;
    }

private:
    static inline D *self = nullptr;
};
