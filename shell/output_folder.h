#pragma once

#include <QString>

namespace nimbrell {

// The folder a text typed into the window's output box means: a leading
// "~" expanded (ExpandHome), a relative folder taken from the page's own
// folder (the window's working directory means nothing to its user), and
// the path cleaned of "." and "..", doubled and final "/". An empty text
// stays empty: the run itself reports it.
QString ResolveOutputFolder(const QString& typed, const QString& pageFile);

// The same for a page at a URL, which has no folder of its own: a relative
// folder lies in the home folder, where "~" leads too, and an empty text
// means the home folder itself.
QString ResolveUrlOutputFolder(const QString& typed);

// Where the output-folder chooser opens: the folder the box means, or its
// nearest existing parent; the page's folder when the box is empty.
QString FolderChooserStart(const QString& typed, const QString& pageFile);

}  // namespace nimbrell
