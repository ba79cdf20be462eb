#ifndef TALVOK_INVENTORY_H
#define TALVOK_INVENTORY_H

// One carried item.
class InventoryItem {
public:
	char name[256];				// NUL-terminated
	int count = 1;
	int isKey = 0;				// a key item a mission trigger asks for
	InventoryItem* next = nullptr;

	InventoryItem() { name[0] = 0; }
};

// The items a body picked up in interiors, in the order first collected.
class Inventory {
public:
	InventoryItem* head = nullptr;
	InventoryItem* cursor = nullptr;	// the item last found or added

	Inventory() {}
	~Inventory() { emptyInventory(); }
	Inventory(const Inventory&) = delete;
	Inventory& operator=(const Inventory&) = delete;

	// Counts one more of the item of that name; cursor ends on it.
	void addItem(const char* name);
	// The item of exactly that name (names longer than an item holds are
	// compared as they would be stored), or null; cursor ends on it.
	InventoryItem* findItem(const char* name);
	int checkForKeyItem() const;
	void emptyInventory();
};

#endif
