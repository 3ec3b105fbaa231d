#include "fontnames/httpdownload.h"

#include <QNetworkReply>
#include <QNetworkRequest>

HttpDownload::HttpDownload(const QUrl& url, const QString& target, int timeoutMs, QObject* parent)
    : QObject(parent), m_url(url), m_file(target), m_timeoutMs(timeoutMs)
{}

HttpDownload::~HttpDownload()
{
    // An unfinished fetch is dropped; the unfinished temporary file with it.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    m_file.cancelWriting();
}

void HttpDownload::start()
{
    const bool http = m_url.scheme() == u"http" || m_url.scheme() == u"https";
    if (!http || !m_url.isValid() || !m_file.open(QIODevice::WriteOnly)) {
        QMetaObject::invokeMethod(
            this, [this] { end(false); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(m_url);
    request.setTransferTimeout(m_timeoutMs);
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::writeAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::replyFinished);
}

bool HttpDownload::succeeded() const
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
}

void HttpDownload::writeAvailable()
{
    if (!m_reply->isOpen())
        return; // aborted: nothing left to read
    // The body of an error page never reaches the file.
    const QByteArray bytes = m_reply->readAll();
    if (!succeeded() || m_writeFailed)
        return;
    if (m_file.write(bytes) != bytes.size())
        m_writeFailed = true;
}

void HttpDownload::replyFinished()
{
    writeAvailable();
    const bool ok = m_reply->error() == QNetworkReply::NoError && succeeded() && !m_writeFailed;
    m_reply->deleteLater();
    m_reply = nullptr;
    end(ok && m_file.commit());
}

void HttpDownload::end(bool ok)
{
    if (!ok && m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit(); // cancelled: removes the temporary file, keeps the target
    }
    emit finished(ok);
}
