#include "factories.h"

#include "platform/services.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

class RealMusic : public Music {
public:
    void play(const QString& file) override
    {
        // Without an audio output creating the player is pointless (and without
        // the multimedia plugins it crashes), so it is made on first real use.
        if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo::exists(file))
            return;
        if (!player_) {
            player_ = new QMediaPlayer(QCoreApplication::instance());
            output_ = new QAudioOutput(player_);
            player_->setAudioOutput(output_);
        }
        player_->setSource(QUrl::fromLocalFile(file));
        player_->play();
    }
    void stop() override
    {
        if (player_)
            player_->stop();
    }

private:
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
};

}  // namespace

Music* MakeRealMusic() { return new RealMusic; }
