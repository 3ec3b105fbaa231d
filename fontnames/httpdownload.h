#pragma once
// Fetches one URL by GET into a file without blocking the event loop. The
// body goes to a temporary file beside the target, which replaces the target
// only when the whole body of an HTTP 2xx answer was written; anything else
// (no connection, a time-out, another status, a failed write) leaves the
// target as it was.
#include <QNetworkAccessManager>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QUrl>

class QNetworkReply;

class HttpDownload : public QObject {
    Q_OBJECT
public:
    // timeoutMs: how long the transfer may stand still before it fails.
    HttpDownload(const QUrl& url, const QString& target, int timeoutMs = 30000,
                 QObject* parent = nullptr);
    ~HttpDownload() override;

    // Starts the fetch; finished() follows once, later, also for a fetch that
    // fails at once.
    void start();

signals:
    // ok: the target now holds the answer's body.
    void finished(bool ok);

private:
    void writeAvailable();
    void replyFinished();
    bool succeeded() const;
    void end(bool ok);

    QUrl m_url;
    QSaveFile m_file;
    int m_timeoutMs;
    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    bool m_writeFailed = false;
};
