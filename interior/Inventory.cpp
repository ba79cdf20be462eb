// The body's inventory. Items match by their whole name: a part of a name
// is another item, so "key" and "key card" are counted apart.
#include "Inventory.h"

#include <cstdio>
#include <cstring>

// The name as an item stores it: cut to fit its buffer.
static bool sameName(const char* stored, const char* name) {
	return strncmp(stored, name, sizeof(InventoryItem::name) - 1) == 0;
}

InventoryItem* Inventory::findItem(const char* name) {
	if (!name) name = "";
	for (cursor = head; cursor; cursor = cursor->next)
		if (sameName(cursor->name, name)) return cursor;
	return nullptr;
}

void Inventory::addItem(const char* name) {
	if (!name) name = "";
	if (findItem(name)) {
		cursor->count++;
		return;
	}
	InventoryItem* item = new InventoryItem;
	snprintf(item->name, sizeof(item->name), "%s", name);
	if (!head) {
		head = item;
	} else {
		InventoryItem* tail = head;
		while (tail->next) tail = tail->next;
		tail->next = item;
	}
	cursor = item;
}

int Inventory::checkForKeyItem() const {
	for (InventoryItem* i = head; i; i = i->next)
		if (i->isKey == 1) return 1;
	return 0;
}

void Inventory::emptyInventory() {
	while (head) {
		InventoryItem* n = head->next;
		delete head;
		head = n;
	}
	cursor = nullptr;
}
