#pragma once
// What the bot would spend on next, read from the game's record as the screens show it: the shop
// (a better weapon for the class in hand, armour, skills), wearing what was bought, the weapon's
// upgrade and the skills placed in the two slots. Pure functions of Data, so tests call them
// without screens.
class Data;

namespace autoplay {

// The shop's price of a goods kind (level-1 gold × 0.8, nothing for the kinds it gives away).
int shopPrice(const Data& data, int goodsIndex);
// Whether the player has the kind (held, or worn in a slot).
bool owns(const Data& data, int goodsIndex);
// The piece of gear the money goes to next (goods index, or -1): a stronger weapon for the class
// in hand when the hero's level opens one, else the armour piece whose worn kind lags most tiers
// behind the strongest open to the hero. Until it is bought, nothing else is bought and nothing
// upgraded.
int gearGoal(const Data& data);
// The goods index to buy next, or -1: gifts first, then the strongest weapon of the class in
// hand, armour and skills of that class that the money and the hero's level allow.
int nextPurchase(const Data& data);
// With the bag full and better gear to buy: the carried weapon or armour piece to throw away (the
// weakest of those no stronger than what their slot wears), or -1.
int nextDiscard(const Data& data);
// A carried weapon or armour piece stronger than what its slot wears, or -1.
int nextWear(const Data& data);
// The worn weapon of the class in hand, when the money pays its next upgrade; else -1.
int nextUpgrade(const Data& data);
// The goodsId (0..4) of an owned skill of the class in hand that belongs in a slot, or -1; and
// the slot that should receive it (an empty one, else the weaker one).
int nextSkill(const Data& data, int& slot);

}  // namespace autoplay
