#pragma once
// What a folder holds, to compare before and after: every entry below it,
// folders with a trailing "/", files with the digest of their content.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

// Files named in NameOnly are listed by name alone (a database whose rows are
// compared instead).
inline QStringList FolderListing(const QString& Dir, const QStringList& NameOnly = {})
{
    QStringList Lines;
    QDirIterator It(Dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo Info(It.next());
        QString Line = QDir(Dir).relativeFilePath(Info.filePath());
        if (Info.isDir() && !Info.isSymLink()) {
            Line += QLatin1Char('/');
        } else if (Info.isFile() && !NameOnly.contains(Info.fileName())) {
            QFile File(Info.filePath());
            if (File.open(QIODevice::ReadOnly))
                Line += QLatin1Char(' ')
                    + QString::fromLatin1(QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha1).toHex());
        }
        Lines.append(Line);
    }
    Lines.sort();
    return Lines;
}
