#include "app/App.h"

int main(int argc, char** argv) { return gc::RunApp(argc, argv); }
