#pragma once
// Fetches one URL by GET into a file without blocking the event loop. The
// body goes to a temporary file of the program's own, which replaces the
// target (through the atomic writer, Platform::writeFileAtomically) only
// when the whole body of an HTTP 2xx answer was written; anything else
// (no connection, a time-out, another status, a body cut short, a failed
// write) leaves the target as it was. A body is whole when it is as long as
// the answer's Content-Length says or, when the answer gives no length (a
// chunked answer), when it ends with the text the caller names.
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

class QNetworkReply;

class HttpDownload : public QObject {
    Q_OBJECT
public:
    // timeoutMs: how long the transfer may stand still before it fails.
    HttpDownload(const QUrl& url, const QString& target, int timeoutMs = 30000,
                 QObject* parent = nullptr);
    ~HttpDownload() override;

    // A body of unknown length is whole when it ends with ending (blanks and
    // line ends after it aside); without one, such a body counts as cut short.
    void setCompleteEnding(const QByteArray& ending);

    // Starts the fetch; finished() follows once, later, also for a fetch that
    // fails at once.
    void start();

    // Why the last fetch failed, for the user; "" after a success.
    QString error() const { return m_error; }

signals:
    // ok: the target now holds the answer's body.
    void finished(bool ok);

private:
    void writeAvailable();
    void replyFinished();
    bool succeeded() const;
    QString incompleteBody() const;
    void end(bool ok);

    // Puts the body received in place as the target; "" or why it failed.
    QString putInPlace();

    QUrl m_url;
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_body; // while a fetch runs
    int m_timeoutMs;
    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    bool m_writeFailed = false;
    QByteArray m_completeEnding;
    qint64 m_received = 0;
    QByteArray m_tail; // the last bytes received, for the ending
    QString m_error;
};
