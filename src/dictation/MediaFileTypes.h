#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Which files the import takes: audio and video, by extension or, failing that, by content.
class MediaFileTypes {
public:
    // The 15 extensions taken without looking at the content, lower case.
    static const QStringList& extensions();

    // Whether a URL names a local audio or video file. A URL that is not a local file never is: only
    // files on this machine are imported.
    static bool isMediaUrl(const QUrl& url);

    // The file patterns of the open panel's media filter: those of every audio and video type and of MP3,
    // MPEG-4 audio, WAV, WebM, Matroska and Ogg, each once, sorted, separated by blanks.
    static QString openPanelNameFilter();
};
