// Registers every script class of the game with the component registry.
namespace gc {
void RegisterGameScripts() {}
}  // namespace gc
