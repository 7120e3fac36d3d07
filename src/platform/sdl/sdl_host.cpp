// Placeholder until the desktop backend lands.
namespace sdlhost {
int Placeholder() { return 0; }
}  // namespace sdlhost
