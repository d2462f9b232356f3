/*
 * Looks once, after the loading object has gone, whether consent must be asked for, and shows the
 * panel if so; either button stores the answer and hides it.
 */
#include "game/level/ConsentCard.h"

#include "platform/net/EventUploader.h"

namespace game {

void ConsentCard::Bind(gc::Bindings& b) {
    b.Op("ShareYes", &ConsentCard::ShareYes);
    b.Op("ShareNo", &ConsentCard::ShareNo);
}

void ConsentCard::OnFrame() {
    if (looked_) return;
    if (gc::GameObject* l = loading.Get(); l && l->activeInHierarchy()) return;
    // Set before the check, so a run that needs no question is not examined again.
    looked_ = true;
    auto* uploader = gc::Engine::Current().Service<gc::EventUploader>();
    if (uploader && uploader->AsksConsent() && panel.Get()) panel->SetActive(true);
}

void ConsentCard::Answer(bool yes) {
    // The answer covers the collector it was asked for.
    auto* uploader = gc::Engine::Current().Service<gc::EventUploader>();
    gc::EventUploader::StoreConsent(yes, uploader ? uploader->Collector() : std::string());
    if (panel.Get()) panel->SetActive(false);
}

}  // namespace game
