#include "assets/GameSceneManager.h"

std::string GameSceneManager::currentScene;
