#pragma once
// A tiny HTTP server on the loopback address for download tests: it answers
// GET requests for the paths it was given with 200 and their body, every
// other path with 404. While held, it keeps requests unanswered until
// released. A trickled path gets a body that never ends. Raw request paths
// are recorded in order.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

class LoopbackHttpServer : public QObject {
public:
    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    bool listening() const { return m_server.isListening(); }
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Serves body under path (the path as it appears in the request line).
    void serve(const QByteArray& path, const QByteArray& body) { m_files.insert(path, body); }
    // Answers path with exactly these bytes (status line, headers, body) and
    // closes the connection: for answers cut short or otherwise broken.
    void serveRaw(const QByteArray& path, const QByteArray& answer) { m_raw.insert(path, answer); }

    // Answers path with 200 and a body that comes a byte at a time, for as
    // long as the client stays, and breaks off after a thousand (ten seconds),
    // far short of its Content-Length: a server too slow to wait for.
    void trickle(const QByteArray& path) { m_trickled.insert(path); }
    // The bytes of trickled bodies sent so far.
    qint64 trickledBytes() const { return m_trickledBytes; }

    // Requests wait unanswered until release().
    void hold() { m_held = true; }
    void release()
    {
        m_held = false;
        for (const auto& [socket, path] : std::as_const(m_waiting))
            if (socket)
                answer(socket, path);
        m_waiting.clear();
    }

    // The held requests whose client is still connected.
    int heldConnections() const
    {
        return int(std::count_if(m_waiting.cbegin(), m_waiting.cend(), [](const auto& waiting) {
            return waiting.first && waiting.first->state() == QAbstractSocket::ConnectedState;
        }));
    }

    QList<QByteArray> requests; // raw request paths, in order

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // "GET /path HTTP/1.1"
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const QByteArray path = requestLine.value(1);
        m_buffers.remove(socket);
        requests << path;
        if (m_held)
            m_waiting.append({QPointer<QTcpSocket>(socket), path});
        else
            answer(socket, path);
    }

    void answer(QTcpSocket* socket, const QByteArray& path)
    {
        if (m_trickled.contains(path)) {
            startTrickle(socket);
            return;
        }
        if (m_raw.contains(path)) {
            socket->write(m_raw.value(path));
            socket->disconnectFromHost();
            return;
        }
        const bool found = m_files.contains(path);
        const QByteArray body = found ? m_files.value(path) : QByteArray("<h1>Not Found</h1>");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Type: application/octet-stream\r\nContent-Length: ") +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    void startTrickle(QTcpSocket* socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                      "Content-Length: 100000000\r\n\r\n");
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent = 0]() mutable {
            if (socket->state() != QAbstractSocket::ConnectedState || ++sent > kTrickleBytes) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write("x");
            ++m_trickledBytes;
        });
        timer->start(kTrickleMs);
    }

    static constexpr int kTrickleMs = 10;
    static constexpr int kTrickleBytes = 1000;

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_files;
    QHash<QByteArray, QByteArray> m_raw;
    QSet<QByteArray> m_trickled;
    qint64 m_trickledBytes = 0;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_waiting;
    bool m_held = false;
};
