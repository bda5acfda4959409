#pragma once
// The sounds more than one place plays, each named once. (Logo preloads every sound by its own
// list, in the order it keeps.)

// The sound of a pressed button.
constexpr const char* kClickSound = "Music/mp3/btn.mp3";

// The tune of the menu and the hub.
constexpr const char* kMenuMusic = "Music/mp3/menu.mp3";
// The battle tunes: a story level plays the first or the third, a tower floor the second.
constexpr const char* kGame1Music = "Music/mp3/game1.mp3";
constexpr const char* kGame2Music = "Music/mp3/game2.mp3";
constexpr const char* kGame3Music = "Music/mp3/game3.mp3";

// Blood coming back: a potion, a level-up.
constexpr const char* kAddLifeSound = "Music/mp3/addlife.mp3";
// The weapon switch, and the warning while the hero's blood is low.
constexpr const char* kWarSound = "Music/mp3/war.mp3";
