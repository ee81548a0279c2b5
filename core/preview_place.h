// Where the preview keeps its temporary file, and which file at a preview's
// path has become the user's.
#pragma once

#include <QString>
#include <QStringList>

class PreviewPlace {
public:
    // The private folder that holds the preview's file while kovripTemp
    // cannot be used; empty when there is none.
    QString privateFolder;

    // A preview file path that the user saved a file onto in this run: the
    // file there is theirs from then on, so no preview removes or overwrites
    // it (the previews that follow write into a private folder instead).
    void handOver(const QString& previewFile)
    {
        if (!handedOver_.contains(previewFile))
            handedOver_ << previewFile;
    }
    bool isUsers(const QString& previewFile) const { return handedOver_.contains(previewFile); }

private:
    QStringList handedOver_;
};
