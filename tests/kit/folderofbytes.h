#pragma once
// A folder whose name is bytes of no UTF-8, made for as long as the object
// lives and then removed with all it holds by those bytes: Qt's own removal
// reads names as text and cannot remove it.
#include <QByteArray>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

class FolderOfBytes {
public:
    explicit FolderOfBytes(QByteArray path) : m_path(std::move(path))
    {
        EXPECT_EQ(::mkdir(m_path.constData(), 0700), 0) << m_path.toStdString();
    }
    ~FolderOfBytes()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path.toStdString(), error);
        EXPECT_FALSE(error) << error.message();
    }
    FolderOfBytes(const FolderOfBytes&) = delete;
    FolderOfBytes& operator=(const FolderOfBytes&) = delete;

    const QByteArray& path() const { return m_path; }

private:
    QByteArray m_path;
};
