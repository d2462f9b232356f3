// How a level ends: the delayed win tests, the celebration and its reward, the boss's
// explosion and drops, and the fail display. Game time runs 0.02 s per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "VehicleFixture.h"
#include "game/enemies/Meteor.h"
#include "game/level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace game::testing {
namespace {

constexpr double kStep = 0.02;  // game seconds per frame

class LevelEndTest : public VehicleTest {
protected:
    gc::TweenSystem tweens{engine};
    UIManager* ui = nullptr;
    gc::GameObject* winPanel = nullptr;
    gc::GameObject* nextButton = nullptr;
    gc::GameObject* inGame = nullptr;
    gc::GameObject* counter = nullptr;
    gc::GameObject* expTmpl = nullptr;
    gc::GameObject* consss = nullptr;
    gc::GameObject* boss = nullptr;
    std::vector<gc::GameObject*> pixels;

    LevelEndTest() {
        gc::Log::Clear();
        expTmpl = engine.world().CreateTemplate("exp");
        consss = engine.world().CreateTemplate("Consss");
        engine.world().SetTemplateLoader(nullptr, [this](std::string_view name, std::string*) -> gc::GameObject* {
            if (name == "Explosion") return explosion;
            if (name == "exp") return expTmpl;
            if (name == "Consss") return consss;
            return nullptr;
        });
        pm->TripleUp = engine.world().CreateTemplate("TripleUp");
        pm->splitObject = engine.world().CreateTemplate("splitObject");
        pm->coin = engine.world().CreateTemplate("Coin");
        pm->confetti = Hidden("confetti");
        pm->finalSound = Hidden("finalSound");
        pm->failSound = Hidden("failSound");

        // The meteor only lends the boss its death effect here: its object stays off.
        gc::GameObject* rock = Hidden("Meteor");
        rock->AddComponent<Meteor>()->die = engine.world().CreateTemplate("Die");
        Meteor::instance = rock->GetComponent<Meteor>();

        // The UI script's fields only; its object stays off so it runs nothing itself.
        ui = Hidden("UI")->AddComponent<UIManager>();
        UIManager::instance = ui;
        winPanel = Hidden("winPanel");
        nextButton = engine.world().CreateObject("NextButton", &winPanel->transform());
        nextButton->SetActive(false);
        inGame = engine.world().CreateObject("inGame");
        ui->winPanel = winPanel;
        ui->NextButton = nextButton;
        ui->inGame = inGame;
        ui->LevelName = engine.world().CreateObject("LevelName")->AddComponent<gc::UiSlider>();
        ui->failedSlider = engine.world().CreateObject("failedSlider")->AddComponent<gc::UiSlider>();
        ui->BoomedCount = engine.world().CreateObject("BoomedCount")->AddComponent<gc::UiText>();
        ui->MoneyCount = engine.world().CreateObject("MoneyCount")->AddComponent<gc::UiText>();
        ui->failYüzde = engine.world().CreateObject("failYüzde")->AddComponent<gc::UiText>();

        counter = engine.world().CreateObject("CoinCounter", &winPanel->transform());
        counter->transform().SetLocalPosition({0, 350, 0});
        counter->transform().SetLocalScale(gc::Vec3{0.23f, 0.23f, 0.23f});
        pm->finalCoinUI = counter;
        for (int i = 0; i < 8; ++i) {
            const gc::Vec3 home{-315.0f + 90.0f * i, -120, 0};
            gc::GameObject* c = engine.world().CreateObject("Coin" + std::to_string(i), &winPanel->transform());
            c->transform().SetLocalPosition(home);
            c->transform().SetLocalScale(gc::Vec3{});
            gc::GameObject* h = engine.world().CreateObject("Home" + std::to_string(i), &winPanel->transform());
            h->transform().SetLocalPosition(home);
            pm->finalCoin.push_back(c);
            pm->finalCoinTransform.push_back(h);
        }
    }
    gc::GameObject* Hidden(const char* name) {
        gc::GameObject* o = engine.world().CreateObject(name);
        o->SetActive(false);
        return o;
    }

    double Now() { return engine.time().time; }

    // The level number, the vehicle's first frame, and the start as a tap makes it.
    void StartLevel(int level, int dieCube) {
        gc::StoredSettings::SetInt(key::kLevelCount, level);
        Frames(1);
        pm->isStart = true;
        pm->NormalFightFlag = pm->bossBool = pm->money = pm->exp = false;
        pm->destroyCube = 0;
        pm->dieCube = dieCube;
    }

    // Runs frames until `done` holds after one; the game time of that frame, or -1.
    double RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (done()) return Now();
        }
        return -1;
    }

    bool Steering() { return swerve->swerveSpeed != 0; }

    // A boss at `at` made of `cubes` "pixel" cubes, as the level set-up places one.
    void PlaceBoss(int cubes, gc::Vec3 at) {
        boss = engine.world().CreateObject("Boss");
        boss->SetTag("Boss");
        boss->transform().SetPosition(at);
        for (int i = 0; i < cubes; ++i) {
            gc::GameObject* p = engine.world().CreateObject("pixel", &boss->transform());
            p->SetTag("pixel");
            pixels.push_back(p);
        }
        pm->Boss = {boss};
        pm->bossSize = cubes;
    }
    void LeaveCubes(int n) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i]->SetActive(static_cast<int>(i) < n);
    }

    int Live(const std::string& name) {
        int n = 0;
        for (gc::GameObject* o : engine.world().Roots()) n += o->name() == name ? 1 : 0;
        return n;
    }
};

// --- the normal level's win ---

TEST_F(LevelEndTest, ALevelWonEarlyIsDecidedThreeSecondsAfterItsStartAndALaterWinTheFrameAfter) {
    struct Case {
        double lastDeathAfter;  // seconds after the start
        double finalAfter;      // when Final starts and steering stops
    };
    for (Case c : {Case{1.0, 3.0}, Case{5.0, 5.0}}) {
        SCOPED_TRACE(c.lastDeathAfter);
        StartLevel(3, 3);
        swerve->swerveSpeed = 0.5f;
        const double start = Now() + kStep;  // the first frame of the running level
        pm->destroyCube = 2;
        nextButton->SetActive(true);  // left over from the level before
        Frames(static_cast<int>(c.lastDeathAfter / kStep + 0.5));
        pm->destroyCube = 3;  // the third death, seen by the next frame
        const double stopped = RunUntil([&] { return !Steering(); }, 400);
        EXPECT_NEAR(stopped - start, c.finalAfter, kStep / 2);
        EXPECT_FALSE(nextButton->activeSelf());
        Frames(2);  // the progress bar follows one physics step later
        EXPECT_FLOAT_EQ(ui->LevelName->value(), 3);
        EXPECT_FLOAT_EQ(ui->LevelName->maxValue(), 3);
        pm->StopAllSequences();
        pm->final = false;
    }
}

TEST_F(LevelEndTest, TheWinPanelFollowsThreeSecondsAfterTheWinAndTheNextButtonAfterTheCoins) {
    StartLevel(3, 3);
    Frames(150);  // 3 s into the level
    pm->destroyCube = 3;
    const double won = RunUntil([&] { return !Steering(); }, 10);
    ASSERT_GT(won, 0);

    const double confetti = RunUntil([&] { return pm->confetti->activeSelf(); }, 200);
    EXPECT_NEAR(confetti - won, 2.0, kStep / 2);
    EXPECT_TRUE(pm->finalSound->activeSelf());
    const double panel = RunUntil([&] { return winPanel->activeSelf(); }, 100);
    EXPECT_NEAR(panel - won, 3.0, kStep / 2);
    EXPECT_FALSE(inGame->activeSelf());
    EXPECT_FALSE(pm->confetti->activeSelf());
    EXPECT_TRUE(pm->final);

    // The coins pop one by one and fly to the counter, shrinking away; the counter throbs.
    float biggestCounter = 0;
    const double next = RunUntil([&] {
        biggestCounter = std::max(biggestCounter, counter->transform().localScale().x);
        return nextButton->activeSelf();
    }, 600);
    EXPECT_GT(biggestCounter, PlayerManager::kCounterRest + 0.03f);
    EXPECT_LE(biggestCounter, PlayerManager::kCounterThrob + 1e-6f);
    // The coin animations take more than 1.2 s; the first Final that finds the level decided
    // shows the button 5 s after the panel.
    EXPECT_GE(next - panel, 5.0);
    EXPECT_LE(next - panel, 5.0 + 8 * (0.1 + 0.05 + 4 * kStep));
    for (const auto& c : pm->finalCoin) EXPECT_FLOAT_EQ(c->transform().localScale().x, 0);
    EXPECT_FLOAT_EQ(counter->transform().localScale().x, PlayerManager::kCounterRest);

    // Nothing hides it again, and the coins head home.
    const float away = (pm->finalCoin[0]->transform().position() - pm->finalCoinTransform[0]->transform().position()).Length();
    Frames(400);
    EXPECT_TRUE(nextButton->activeSelf());
    const float back = (pm->finalCoin[0]->transform().position() - pm->finalCoinTransform[0]->transform().position()).Length();
    EXPECT_LT(back, away);
    EXPECT_TRUE(pm->levelfinal);
    EXPECT_TRUE(pm->NormalFightFlag);
}

TEST_F(LevelEndTest, WithNormalFightFlagSetNothingChangesNotEvenTheNextButton) {
    StartLevel(3, 3);
    pm->NormalFightFlag = true;  // as after a registered win
    pm->destroyCube = 3;
    nextButton->SetActive(true);
    ui->LevelName->SetMaxValue(10);
    ui->LevelName->SetValue(7);
    Frames(400);
    EXPECT_TRUE(nextButton->activeSelf());
    EXPECT_TRUE(Steering());
    EXPECT_FLOAT_EQ(ui->LevelName->value(), 7);
    EXPECT_FLOAT_EQ(ui->LevelName->maxValue(), 10);
    EXPECT_FALSE(pm->confetti->activeSelf());
}

TEST_F(LevelEndTest, AFreshSceneWithNoBlockCountIsNotWonWhileItWaitsOrRuns) {
    // dieCube reads 0 until the level's set-up writes it; 0 of 0 is no win.
    for (int level : {2, 5}) {
        SCOPED_TRACE(level);
        StartLevel(level, 0);
        if (level == 5) pm->isStart = false;
        Frames(700);
        EXPECT_TRUE(Steering());
        EXPECT_FALSE(pm->final);
        EXPECT_FALSE(winPanel->activeSelf());
        EXPECT_FALSE(pm->money);
    }
}

// --- the reward and the counters ---

TEST_F(LevelEndTest, TheRewardIsPaidOnceHoweverManyFinalsRun) {
    gc::StoredSettings::SetInt(key::kCoin, 5);
    StartLevel(4, 3);
    pm->randomsayi = 12;
    Frames(150);
    pm->destroyCube = 3;
    int finals = 0;
    for (int i = 0; i < 900; ++i) {
        swerve->swerveSpeed = 0.5f;
        Frames(1);
        finals += Steering() ? 0 : 1;  // each start of Final stops the steering
    }
    EXPECT_GT(finals, 100);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 5 + 12 + 2 * 4);
    EXPECT_TRUE(pm->money);
}

TEST_F(LevelEndTest, TheWinPanelCountersEndAtTheBlocksOrEightyAndAtOneCoinShort) {
    struct Case {
        int level, destroyCube, goldSayi;
        const char *boomed, *money;
    };
    for (Case c : {Case{3, 3, 5, "3", "4"}, Case{7, 12, 1, "12", "0"}, Case{3, 6, 0, "6", "kept"},
                   Case{5, 1, 3, "80", "2"}}) {
        SCOPED_TRACE(c.boomed);
        gc::StoredSettings::SetInt(key::kLevelCount, c.level);
        pm->final = false;
        pm->destroyCube = c.destroyCube;
        pm->goldSayi = c.goldSayi;
        ui->BoomedCount->text = "kept";
        ui->MoneyCount->text = "kept";
        pm->StartSequence("Final");
        Frames(160);  // 3.2 s: the panel has been filled
        EXPECT_EQ(ui->BoomedCount->text, c.boomed);
        EXPECT_EQ(ui->MoneyCount->text, c.money);
        pm->StopAllSequences();
    }
}

// --- the boss ---

TEST_F(LevelEndTest, TheBareBossExplodesOnceAndCountsAsTheLevelsBlock) {
    const gc::Vec3 at{1, 14, 0};
    StartLevel(5, 1);
    PlaceBoss(4, at);
    Frames(260);
    EXPECT_EQ(pm->destroyCube, 0);  // cubes left: no explosion
    ASSERT_TRUE(boss->activeSelf());
    LeaveCubes(0);
    const double exploded = RunUntil([&] { return pm->destroyCube != 0; }, 10);
    ASSERT_GT(exploded, 0);
    EXPECT_FALSE(boss->activeSelf());
    ASSERT_EQ(Live("exp(Clone)"), 1);
    ASSERT_EQ(Live("Die(Clone)"), 1);
    for (gc::GameObject* o : engine.world().Roots())
        if (o->name() == "exp(Clone)" || o->name() == "Die(Clone)") {
            EXPECT_FLOAT_EQ(o->transform().position().x, at.x);
            EXPECT_FLOAT_EQ(o->transform().position().y, at.y);
        }

    // Later instances that find the boss bare again add nothing.
    for (int i = 0; i < 60; ++i) {
        boss->SetActive(true);
        LeaveCubes(0);
        Frames(1);
    }
    EXPECT_EQ(pm->destroyCube, 1);
    EXPECT_EQ(Live("exp(Clone)"), 1);

    // The effects go 3 s after the explosion.
    Frames(static_cast<int>((exploded + 3.0 - kStep - Now()) / kStep));
    EXPECT_EQ(Live("exp(Clone)"), 1);
    Frames(3);
    EXPECT_EQ(Live("exp(Clone)"), 0);
    EXPECT_EQ(Live("Die(Clone)"), 0);

    // The explosion is the win: Final started and the level was decided.
    Frames(20);
    EXPECT_TRUE(pm->final);
    EXPECT_TRUE(pm->bossBool);
}

TEST_F(LevelEndTest, TheBossDropsPickUpsAndCoinsAtItsThresholdsEachOnce) {
    struct Case {
        int bossSize;
        std::vector<int> triple, split, coins;  // cubes left when each drop appears
    };
    const std::vector<Case> cases = {
        {200, {189, 149}, {119}, {199, 65, 32, 21, 15}},
        {80, {69, 29}, {}, {79, 25, 12, 7, 5}},
        {10, {}, {}, {9, 2}},
    };
    const gc::Vec3 at{-2, 12, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bossSize);
        StartLevel(5, 1);
        PlaceBoss(c.bossSize, at);
        pm->Deneme1 = pm->Deneme2 = pm->Deneme3 = false;
        pm->flag2 = pm->flag3 = pm->flag4 = pm->flag5 = pm->flag6 = false;
        Frames(255);  // the first instances have resumed with the boss whole

        std::map<std::string, int> before;
        std::map<std::string, std::vector<int>> seen;
        const std::vector<std::string> names = {"TripleUp(Clone)", "splitObject(Clone)", "Consss(Clone)"};
        for (const auto& n : names) before[n] = Live(n);
        // Down to the last cube, then bare: the boss explodes, and what it would still have
        // dropped below one cube stays with it.
        for (int left = c.bossSize; left >= -5; --left) {
            LeaveCubes(std::max(left, 0));
            Frames(1);
            for (const auto& n : names) {
                const int now = Live(n);
                for (int k = before[n]; k < now; ++k) seen[n].push_back(std::max(left, 0));
                before[n] = now;
            }
        }
        EXPECT_FALSE(boss->activeSelf());
        EXPECT_EQ(seen["TripleUp(Clone)"], c.triple);
        EXPECT_EQ(seen["splitObject(Clone)"], c.split);
        EXPECT_EQ(seen["Consss(Clone)"], c.coins);

        // Drops land on the boss, turned to face the lane; coins with them.
        for (gc::GameObject* o : engine.world().Roots())
            if (o->name() == "Coin(Clone)" || o->name() == "Consss(Clone)") {
                EXPECT_FLOAT_EQ(o->transform().position().y, at.y) << o->name();
            }
        for (gc::GameObject* p : pixels) engine.world().Destroy(p);
        engine.world().Destroy(boss);
        pixels.clear();
        pm->StopAllSequences();
        Frames(1);
    }
}

TEST_F(LevelEndTest, ABossLevelWaitingWithNoBossPlacedRunsQuietly) {
    gc::Log::SetEcho(false);
    gc::StoredSettings::SetInt(key::kLevelCount, 5);
    pm->exp = false;
    pm->bossSize = 200;  // left over from an earlier boss
    pm->dieCube = 3;
    Frames(500);  // 10 s: the BossFight instances have been resuming for 5 s
    gc::Log::SetEcho(true);
    EXPECT_TRUE(gc::Log::Lines().empty()) << gc::Log::Lines().front();
    EXPECT_EQ(pm->destroyCube, 0);
    EXPECT_FALSE(pm->Deneme2);
    EXPECT_FALSE(pm->flag2);
    EXPECT_EQ(Live("TripleUp(Clone)") + Live("Coin(Clone)") + Live("Consss(Clone)"), 0);
}

// --- the fail display ---

TEST_F(LevelEndTest, TheFailDisplayFillsThePanelOncePerRequest) {
    struct Case {
        const char* label;
        int level, destroyCube, dieCube, bossSize, cubesLeft;
        const char* text;
        float value, maximum;
    };
    const std::vector<Case> cases = {
        {"two of three", 3, 2, 3, 0, 0, "66.7% Complated", 2, 3},
        {"boss of 120 with 30 left", 5, 0, 1, 120, 30, "75.0% Complated", 90, 120},
        {"nothing destroyed", 3, 0, 3, 0, 0, ".0% Complated", 0, 3},
        {"half a percent", 3, 1, 200, 0, 0, ".5% Complated", 1, 200},
        {"all of them", 4, 3, 3, 0, 0, "100.0% Complated", 3, 3},
        {"lost before the set-up", 3, 0, 0, 0, 0, ".0% Complated", 0, 0},
        {"kills but no count yet", 3, 2, 0, 0, 0, ".0% Complated", 0, 0},
        {"boss of no size", 5, 0, 1, 0, 0, ".0% Complated", 0, 0},
        {"boss of no size, cubes about", 5, 0, 1, 0, 3, ".0% Complated", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gc::StoredSettings::SetInt(key::kLevelCount, c.level);
        std::vector<gc::GameObject*> left;
        for (int i = 0; i < c.cubesLeft; ++i) {
            left.push_back(engine.world().CreateObject("pixel"));
            left.back()->SetTag("pixel");
        }
        pm->destroyCube = c.destroyCube;
        pm->dieCube = c.dieCube;
        pm->bossSize = c.bossSize;
        Frames(1);  // the per-frame step gathers the cubes after the display
        pm->failSound->SetActive(false);
        ui->failedSlider->SetMaxValue(1);
        ui->failedSlider->SetValue(0.5f);
        pm->isFail = true;
        Frames(1);
        EXPECT_EQ(ui->failYüzde->text, c.text);
        EXPECT_FLOAT_EQ(ui->failedSlider->value(), c.value);
        EXPECT_FLOAT_EQ(ui->failedSlider->maxValue(), c.maximum);
        EXPECT_TRUE(std::isfinite(pm->fail));
        EXPECT_FALSE(pm->isFail);
        EXPECT_TRUE(pm->failSound->activeSelf());

        // Once per request: the next step leaves the panel alone.
        ui->failYüzde->text = "untouched";
        Frames(1);
        EXPECT_EQ(ui->failYüzde->text, "untouched");
        for (gc::GameObject* o : left) engine.world().Destroy(o);
    }
}

}  // namespace
}  // namespace game::testing
