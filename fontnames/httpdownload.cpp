/*
 * Streams one HTTP answer into a temporary file and moves it to the target only once it has passed
 * the checks. The start() function refuses bad addresses and unwritable targets, then hands over
 * to the reply's signals: writeAvailable() collects the pieces as they arrive, and replyFinished()
 * judges the result. Both work on the same byte count and tail, which incompleteBody() reads to
 * decide whether the body is whole. An empty m_error stands for success throughout, and both
 * outcomes leave through end().
 */
#include "fontnames/httpdownload.h"

#include "platform/atomicfile.h"

#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {

// Enough of the body's end to hold the ending and what may follow it.
constexpr qsizetype kTailBytes = 256;
// The body is copied into place in pieces of this size.
constexpr qint64 kCopyBytes = 1 << 16;

} // namespace

HttpDownload::HttpDownload(const QUrl& url, const QString& target, int timeoutMs, QObject* parent)
    : QObject(parent), m_url(url), m_target(target), m_timeoutMs(timeoutMs)
{}

HttpDownload::~HttpDownload()
{
    // An unfinished fetch is dropped; the unfinished temporary file with it.
    if (m_reply) {
        // Disconnected first, because abort() emits the reply's finished() at once and would run
        // replyFinished() on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void HttpDownload::setCompleteEnding(const QByteArray& ending)
{
    m_completeEnding = ending;
}

void HttpDownload::start()
{
    m_error.clear();
    m_received = 0;
    m_tail.clear();
    // The checks run in order and the first failure fills m_error. The temporary file is created
    // inside the last condition, so it exists only when the address and the target have passed.
    const bool http = m_url.scheme() == u"http" || m_url.scheme() == u"https";
    if (!http || !m_url.isValid()) {
        m_error = u"not an HTTP address: "_s + m_url.toString();
    } else if (const QString refusal = Platform::atomicWriteRefusal(m_target); !refusal.isEmpty()) {
        // Nothing is fetched that could not be kept.
        m_error = u"cannot write "_s + m_target + u": "_s + refusal;
    } else if (m_body = std::make_unique<QTemporaryFile>(); !m_body->open()) {
        m_error =
            u"cannot make a temporary file for "_s + m_target + u": "_s + m_body->errorString();
    }
    if (!m_error.isEmpty()) {
        // Queued, so that finished() comes after start() has returned, as it does for a real
        // fetch. With this object as context, the call is dropped if the object is destroyed
        // first.
        QMetaObject::invokeMethod(
            this, [this] { end(false); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(m_url);
    request.setTransferTimeout(m_timeoutMs);
    // The body as sent, so that its length can be held against Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::writeAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::replyFinished);
}

bool HttpDownload::succeeded() const
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
}

// Runs for each readyRead and once more from replyFinished(). The bytes are read before the status
// is looked at, so an error page is drained and discarded. After one failed write nothing more is
// stored or counted.
void HttpDownload::writeAvailable()
{
    if (!m_reply->isOpen())
        return; // aborted: nothing left to read
    // The body of an error page never reaches the file.
    const QByteArray bytes = m_reply->readAll();
    if (!succeeded() || m_writeFailed)
        return;
    m_received += bytes.size();
    // The old tail is joined with the new bytes before cutting, so an ending split over two pieces
    // is still recognised while memory stays bounded.
    m_tail = (m_tail + bytes).right(kTailBytes);
    if (m_body->write(bytes) != bytes.size())
        m_writeFailed = true;
}

// Returns "" for a whole body, else the reason it is not. A stated length decides alone: with 1000
// announced and 600 received the fetch fails, whatever the last bytes are. The ending counts only
// when no length was given.
QString HttpDownload::incompleteBody() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        if (length.toLongLong() == m_received)
            return {};
        return u"the answer ended after %1 of its %2 bytes"_s.arg(m_received)
            .arg(length.toLongLong());
    }
    if (!m_completeEnding.isEmpty() && m_tail.trimmed().endsWith(m_completeEnding))
        return {};
    if (m_completeEnding.isEmpty())
        return u"the answer gave no length to check it against"_s;
    return u"the answer ended before its last line \""_s + QString::fromLatin1(m_completeEnding) +
           u'"';
}

// The tests go from the most telling reason to the least. Qt also reports a status such as 404 as
// a reply error, so the status is tested first to give the server's own words; a failed connection
// has no status and falls to errorString().
void HttpDownload::replyFinished()
{
    writeAvailable();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !succeeded()) {
        m_error = u"the server answered "_s + status.toString() + u' ' +
                  m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    } else if (m_reply->error() != QNetworkReply::NoError) {
        // A body cut off by a time-out after a 200 status ends here.
        m_error = m_reply->errorString();
    } else if (m_writeFailed || !m_body->flush()) {
        // The flush is part of the test because buffered bytes may fail only when they are written
        // out.
        m_error = u"cannot write the temporary file "_s + m_body->fileName() + u": "_s +
                  m_body->errorString();
    } else {
        m_error = incompleteBody();
    }
    // Deleted later, since this runs inside the reply's own signal. incompleteBody() still needs
    // m_reply, so the pointer is cleared only after it; the destructor then finds nothing to
    // abort.
    m_reply->deleteLater();
    m_reply = nullptr;
    if (m_error.isEmpty())
        m_error = putInPlace();
    end(m_error.isEmpty());
}

QString HttpDownload::putInPlace()
{
    // The file position stands at the end after writing, so it must go back before copying.
    if (!m_body->seek(0))
        return u"cannot read the temporary file "_s + m_body->fileName() + u": "_s +
               m_body->errorString();
    QString error;
    const bool written = Platform::writeFileAtomically(
        m_target,
        [this](QIODevice& out) {
            while (!m_body->atEnd()) {
                const QByteArray piece = m_body->read(kCopyBytes);
                // An empty piece before the end of the file means a failed read; returning false
                // reports the copy as failed.
                if (piece.isEmpty() || out.write(piece) != piece.size())
                    return false;
            }
            return true;
        },
        &error);
    return written ? QString() : u"cannot write "_s + m_target + u": "_s + error;
}

void HttpDownload::end(bool ok)
{
    m_body.reset(); // removes the temporary file
    // Emitted last, with the reply and the temporary file already released, so nothing here
    // touches the object after the receivers have run.
    emit finished(ok);
}
