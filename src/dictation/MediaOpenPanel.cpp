/*
 * Keeps one replaceable panel function for the process and runs it with the media filter when
 * files are chosen.
 */
#include "dictation/MediaOpenPanel.h"

#include "dictation/MediaFileTypes.h"

namespace {

MediaOpenPanel::Chooser& chooser()
{
    static MediaOpenPanel::Chooser instance;
    return instance;
}

} // namespace

void MediaOpenPanel::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

QList<QUrl> MediaOpenPanel::choose()
{
    if (!chooser())
        return {};
    return chooser()(MediaFileTypes::openPanelNameFilter());
}
