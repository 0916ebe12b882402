#pragma once
// Load and save of a result frame's data file: the reader by the file's version, the writer of
// a save or an export, and the wait for their threads while the window keeps serving events.
#include <QList>
#include <QObject>
#include <QString>

class Data;
class QThread;
class ResultFrameBase;

class ResultDataFile : public QObject {
    Q_OBJECT
public:
    explicit ResultDataFile(ResultFrameBase &frame);

    // Loads a data file by its version into the data (add: beside what it holds). A file no
    // reader takes changes nothing; a failed read leaves the path unset.
    bool load(const QString &path, bool add);
    // Writes the result (or an export, as the mode's saver says); a failed save or an export
    // keeps the path the result came from.
    bool save(const QString &path, bool saveAll);

    // Runs a data-file thread (load, save, export) to its end while the event loop keeps
    // serving the window; the frame is busy meanwhile (no lock is held). Stop reaches the
    // thread through the frame's sig_ProgressStop. The thread needs the signals sig_progRange,
    // sig_progVal, sig_StatusProgressEnd and the slot slotStop(). True unless stopped; the
    // thread is deleted.
    bool waitThread(QThread *thread);
    // The same, leaving the finished thread to the caller (to read its result).
    bool waitThreadKeep(QThread *thread);
    // The last end text a data-file thread sent ("ERR ..." on failure).
    QString lastEnd() const { return strLastDataEnd; }

public slots:
    void slotThreadEnd(QString text);

private:
    // The readers that may take a file, in the order they are tried.
    enum Reader { READ_CURRENT, READ_5_0, READ_OLDER };
    QList<Reader> readersOf(const QString &path, float version) const;
    // Runs one reader into the graph given; true when it read the file whole. *refused: the
    // shared reader found the file to be of another format (the next reader may take it).
    bool runReader(Reader reader, Data *into, const QString &path, bool *refused);
    // A full load: each reader in turn reads into a new graph of the mode until one reads the
    // file whole; that graph's result then replaces the shown one.
    bool readWhole(const QString &path, const QList<Reader> &readers);
    // The shown result gives way to the one read into fresh (which takes the old one along).
    void takeResult(Data &fresh);

    ResultFrameBase &f;
    QString strLastDataEnd;
};
