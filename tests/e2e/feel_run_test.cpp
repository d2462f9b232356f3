// The real game as it sounds, keeps its records and remembers its settings: the bot's runs and a
// player's taps, each dumped and played again from the same data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GameDump.h"
#include "support/RunGame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace gc::test {
namespace {

// A sound missing from the dump's list counts as 0 plays. The contains() check has to come first,
// because operator[] on a const nlohmann::json with an absent key is undefined behaviour.
int Played(const nlohmann::json& dump, const std::string& sound) {
    const auto& plays = dump["audio"]["plays"];
    return plays.contains(sound) ? plays[sound].get<int>() : 0;
}

// Reads one setting through the sqlite3 command-line tool, which must be installed. "?" stands for
// a command that failed, and an empty string for a key with no row, since the query then prints
// nothing. Both arguments are pasted between quotes, so neither may contain one.
std::string Stored(const std::string& dataDir, const std::string& key) {
    const std::string out = dataDir + "/value.txt";
    const std::string cmd = "sqlite3 '" + dataDir + "/settings.sqlite' \"SELECT value FROM settings WHERE key='" + key +
                            "'\" > '" + out + "'";
    if (std::system(cmd.c_str()) != 0) return "?";
    std::string v = ReadFile(out);
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
}

std::string Text(const nlohmann::json& dump, const std::string& path) {
    const auto& f = DumpFields(dump, path, "UiText");
    return f.is_null() ? "?" : f["text"].get<std::string>();
}

// Level 30 (a boss) is won by the bot and level 31 lost: nearly every action of a level, and one
// loss, in about 4,500 frames.
std::vector<std::string> BossThenLoss(const std::string& data, const std::string& dump) {
    return {"--headless", "--scene", "1", "--seed", "4", "--data-dir", data, "--level", "30", "--autoplay",
            "--autoplay-tries", "1", "--frames", "6000", "--dump-state", dump};
}

TEST(FeelRun, TheBotsBossWinAndLossSoundEachActionAndLeaveRecordsKeptForTheCard) {
    const std::string dir = TempDir("gatecrash-feel");
    RunResult r = RunGame(BossThenLoss(dir + "/data", dir + "/run.json"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json dump = LoadDump(dir + "/run.json");
    for (const char* sound : {"start", "shot", "gate", "hit", "thud", "coin", "triple", "boom", "win", "reward",
                              "record", "click", "fail"})
        EXPECT_GT(Played(dump, sound), 0) << sound;
    EXPECT_LE(Played(dump, "coin"), 40) << "coins come one by one, not a sound per frame";
    EXPECT_GT(dump["haptics"].get<int>(), 3) << "pick-ups, blocks, the win and the loss buzz";

    const std::string data = dir + "/data";
    // Level 30 is won and 31 lost, so the best level is the one reached, 31, while the fastest
    // boss belongs to 30. The win makes a streak of 1; the loss sets the current streak back to 0
    // and leaves the longest at 1.
    EXPECT_EQ(Stored(data, "app.records.bestLevel"), "31");
    EXPECT_EQ(Stored(data, "app.records.bossesBeaten"), "1");
    EXPECT_EQ(Stored(data, "app.records.longestStreak"), "1");
    EXPECT_EQ(Stored(data, "app.records.streak"), "0") << "the loss ended it";
    EXPECT_EQ(Stored(data, "app.records.fastestBossLevel"), "30");
    // atof gives 0 for "?" or an empty value, so the lower bound also catches a record that was
    // not written.
    const double fight = std::atof(Stored(data, "app.records.fastestBoss").c_str());
    EXPECT_GT(fight, 5.0);
    EXPECT_LT(fight, 60.0 * 4500 / 60) << "no longer than the run";
    EXPECT_GT(std::atoi(Stored(data, "app.records.coinsEarned").c_str()), 0);

    // The next run shows them on the records card, opened from the start screen.
    WriteFile(dir + "/card.txt", "wait 130\ntap Canvas/gameReady/Records\nwait 5\n");
    // The script's waits add up to 135 frames, inside the run's 140, so the dump is taken with the
    // card still open. No level is given: the numbers must come from the store in the shared data
    // folder.
    r = RunGame({"--headless", "--scene", "1", "--data-dir", data, "--input", dir + "/card.txt", "--frames", "140",
                 "--dump-state", dir + "/card.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json card = LoadDump(dir + "/card.json");
    const std::string rows = "Canvas/Menus/recordsPanel/Card/";
    EXPECT_TRUE(DumpObject(card, "Canvas/Menus/recordsPanel")["activeSelf"].get<bool>());
    EXPECT_EQ(Text(card, rows + "bestLevelRow/Value"), "31");
    EXPECT_EQ(Text(card, rows + "bossesRow/Value"), "1");
    EXPECT_EQ(Text(card, rows + "streakRow/Value"), "1");
    EXPECT_NE(Text(card, rows + "fastestRow/Value"), "-");
}

TEST(FeelRun, ShopTapsSoundBoughtOrRefusedAndButtonsClick) {
    const std::string dir = TempDir("gatecrash-feel-shop");
    // One coin buys the first Armor (price 1); the second tap finds none left.
    WriteFile(dir + "/taps.txt",
              "wait 60\ntap Canvas/increments/Armor\nwait 3\ntap Canvas/increments/Armor\nwait 3\n"
              "tap Canvas/gameReady/TapArea\nwait 20\ntap Canvas/inGame/TopBar/Pause\nwait 3\n");
    // The waits come to 89 frames, so the run of 100 ends with the level still paused, which the
    // last check needs.
    RunResult r = RunGame({"--headless", "--scene", "1", "--seed", "3", "--data-dir", dir + "/data", "--set",
                           "levelCount=int:2", "--set", "Coin=int:1", "--input", dir + "/taps.txt", "--frames", "100",
                           "--dump-state", dir + "/dump.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json dump = LoadDump(dir + "/dump.json");
    EXPECT_EQ(Played(dump, "buy"), 1);
    EXPECT_EQ(Played(dump, "refuse"), 1);
    EXPECT_EQ(Played(dump, "click"), 1) << "the pause button";
    EXPECT_EQ(Played(dump, "start"), 1);
    // The music still counts as playing while its paused flag is set: pausing the level holds the
    // track and does not stop it.
    EXPECT_EQ(dump["audio"]["music"], "play");
    EXPECT_TRUE(dump["audio"]["musicPaused"].get<bool>());
}

TEST(FeelRun, SettingsChangedOnTheSettingsScreenAreKeptForTheNextRun) {
    const std::string dir = TempDir("gatecrash-feel-settings");
    const std::string rows = "Canvas/Menus/settingsPanel/Card/";
    WriteFile(dir + "/change.txt", "wait 130\ntap Canvas/gameReady/Settings\nwait 3\ntap " + rows +
                                       "musicRow/Switch\nwait 2\ntap " + rows + "motionRow/Switch\nwait 2\ntap " + rows +
                                       "analyticsRow/Switch\nwait 2\ntap " + rows + "Close\nwait 3\n");
    RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", dir + "/data", "--input", dir + "/change.txt",
                           "--frames", "150", "--dump-state", dir + "/changed.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json changed = LoadDump(dir + "/changed.json");
    EXPECT_EQ(changed["audio"]["musicGain"], 0.0) << "at once";
    EXPECT_FALSE(DumpObject(changed, "Canvas/Menus/settingsPanel")["activeSelf"].get<bool>()) << "closed";

    WriteFile(dir + "/look.txt", "wait 130\ntap Canvas/gameReady/Settings\nwait 3\n");
    r = RunGame({"--headless", "--scene", "1", "--data-dir", dir + "/data", "--input", dir + "/look.txt", "--frames",
                 "140", "--dump-state", dir + "/again.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json again = LoadDump(dir + "/again.json");
    EXPECT_EQ(again["audio"]["musicGain"], 0.0);
    EXPECT_EQ(again["audio"]["effectsGain"], 1.0);
    // Music, motion and analytics were switched once in the first run; effects, vibration and
    // contrast must still show their starting state, so a tap that hit the wrong row would be
    // noticed. The first pair is spelled out because the list's type is deduced from it.
    for (auto [row, shown] : {std::pair{"effectsRow", "ON"}, {"musicRow", "OFF"}, {"vibrationRow", "ON"},
                              {"motionRow", "ON"}, {"contrastRow", "OFF"}, {"analyticsRow", "ON"}})
        EXPECT_EQ(Text(again, rows + row + "/Switch/Label"), shown) << row;
    EXPECT_EQ(Stored(dir + "/data", "app.analyticsConsent"), "1");
}

// The clip's sound as mono samples (the mean of its channels).
std::vector<float> ClipSound(const std::string& path, int& rate) {
    std::vector<float> out;
    // The rate stays 0 unless an audio decoder opens, and the result is then empty, so callers
    // must check it before using the samples.
    rate = 0;
    AVFormatContext* f = nullptr;
    if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(f, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // Null when the file has no audio stream or no decoder for it. The block below is then
    // skipped, and avcodec_free_context accepts the null context.
    AVCodecContext* c = stream >= 0 && codec ? avcodec_alloc_context3(codec) : nullptr;
    if (c && avcodec_parameters_to_context(c, f->streams[stream]->codecpar) >= 0 && avcodec_open2(c, codec, nullptr) >= 0) {
        rate = c->sample_rate;
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // One packet can yield no frame, one or several, so the decoder is emptied after each
        // send. The loop ends when it wants more input, has reached its end or fails.
        auto drain = [&] {
            while (avcodec_receive_frame(c, frame) == 0) {
                const int channels = frame->ch_layout.nb_channels;
                // Planar formats keep each channel in its own buffer; interleaved ones share
                // data[0], where sample 5 of channel 1 in stereo sits at 5 * 2 + 1 = 11. Both
                // branches read floats, so the codec must decode to a float format.
                const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
                for (int i = 0; i < frame->nb_samples; ++i) {
                    float sum = 0;
                    for (int k = 0; k < channels; ++k)
                        sum += planar ? reinterpret_cast<const float*>(frame->extended_data[k])[i]
                                      : reinterpret_cast<const float*>(frame->data[0])[i * channels + k];
                    out.push_back(sum / static_cast<float>(channels));
                }
            }
        };
        while (av_read_frame(f, pkt) >= 0) {
            if (pkt->stream_index == stream && avcodec_send_packet(c, pkt) == 0) drain();
            av_packet_unref(pkt);
        }
        // A null packet tells the decoder that the input has ended. The drain after it collects
        // the frames still held back, without which the clip's last samples could be missing.
        avcodec_send_packet(c, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }
    avcodec_free_context(&c);
    avformat_close_input(&f);
    return out;
}

// Root mean square of up to count samples: 0.3 and -0.4 give sqrt((0.09 + 0.16) / 2), about 0.354.
// A window past the end is cut short and averaged over what is there; an empty one gives 0.
double Rms(const std::vector<float>& s, size_t from, size_t count) {
    double e = 0;
    size_t n = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i, ++n) e += double(s[i]) * s[i];
    return n ? std::sqrt(e / n) : 0;
}

TEST(FeelRun, ARecordedClipIsHeardAtTheFirstCoinPickUpUnlessEffectsAreOff) {
    // The music off, so what is heard at the pick-up is the game's effects alone.
    double at[2] = {0, 0};
    // Both runs use the same seed and level and differ in the effects setting, so they can be
    // compared at the same pick-up. The setting doubles as the index into at.
    for (int effects : {1, 0}) {
        const std::string dir = TempDir("gatecrash-feel-clip");
        RunResult r = RunGame({"--headless", "--scene", "1", "--seed", "4", "--data-dir", dir + "/data", "--level", "30",
                               "--autoplay", "--frames", "420", "--set", "app.music=int:0", "--set",
                               "app.effects=int:" + std::to_string(effects), "--record-video", dir + "/clip.mp4",
                               "--width", "180", "--height", "320", "--dump-state", dir + "/dump.json"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json dump = LoadDump(dir + "/dump.json");
        ASSERT_TRUE(dump["audio"]["firstPlayed"].contains("coin")) << "a coin is picked up in the first 420 frames";
        const long long frame = dump["audio"]["firstPlayed"]["coin"];
        int rate = 0;
        const std::vector<float> sound = ClipSound(dir + "/clip.mp4", rate);
        ASSERT_GT(rate, 0);
        // Headless frames are 1/60 s; the clip's sound runs on the same clock.
        const size_t start = static_cast<size_t>(frame * rate / 60);
        // The window is 0.2 s long. For a sound at frame 90 and a rate of 48000, start is 90 *
        // 48000 / 60 = 72000 and the window holds 9600 samples. Dividing the frame by 60 first
        // would round down to whole seconds.
        at[effects] = Rms(sound, start, static_cast<size_t>(rate / 5));
    }
    EXPECT_GT(at[1], 0.02) << "the pick-up is heard";
    EXPECT_LT(at[0], 0.002) << "effects off and no music: silence";
}

}  // namespace
}  // namespace gc::test
