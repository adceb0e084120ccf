/*
 * Holds the alert catalogue, in which each message index carries a Serbian, an English and a
 * Hungarian text. A single static Msg object is built during start-up. It converts every entry
 * from UTF-8 into the tool's narrow texts and stores it in the Srb, Eng and Hun slots of its
 * index, and MsgTable points to that object. GetText picks a slot by Lang. It falls back to the
 * Serbian text when the chosen translation is empty, and it returns an empty text for an index
 * outside the catalogue.
 */
#include "P00_msg.h"

#include "Codepage.h"

namespace {
// Catalogue texts by index: Serbian, English, Hungarian. Kept in UTF-8 here
// and held as code page 1250 narrow texts like every other text of the tool.
struct Entry {
    // The slot the three texts are stored under. The numbers are not contiguous (0 to 6, then 50
    // to 63), so the indexes between them keep their default empty texts.
    int index;
    const char* srb;
    const char* eng;
    const char* hun;
};

// Order does not matter, because each entry lands in the slot its index names; a repeated index
// would let the later entry win. Every index must fit the Srb, Eng and Hun arrays, since the
// constructor writes to them without a check.
const Entry entries[] = {
    {0,
     "Baza podataka necitljiva!\n\nPreporuka:\n\nPozovite Quendal-u",
     "Database can not be read!\n\nRecomendation:\n\nCall Quendal",
     "Olvashatatlan adatbázis!\n\nAjánlás:\n\nHivja Quendal-át"},
    {1,
     "Prekid komunikacije sa FP-XXX!\nProgram ce biti prekinut!\n\nPreporuka:\n\n1. Proverite sve kablove\n\n2. Proverite da li svetli zelena lampica na FP-XXX\n\n3. Proverite da li svetli L1 lampica na GPRS modemu",
     "Communication with FP-XXX interupted!\nProgram will shutdown!\n\nRecomendation:\n\n1. Check all cables\n\n2. Check green led on FP-XXX\n\n3. Check green led on L1 on GPRS modem",
     "Megszakadt a komunikáció az FP-XXX -ről!\nA program meg fog szakadni!\n\nAjánlás:\n\n1. Ellenőrizze az összes kábelt\n\n2. Ellenőrizze hogy világít-e a zöld égő a FP-XXX-ön\n\n3. Ellenőrizze hogy világít-e az L1 égő a GPRS modemen"},
    {2,
     "Kabl DISPLAY-ja za kupca verovatno u prekidu!\nProdaja nije moguca\n\nPreporuka:\n\nProverite kabl",
     "Customer DISPLAY cable probable broken!\nSales is forbidden\n\nRecomendation:\n\n1. Check cable",
     "Valószínűleg megszakadt a vevő DISPLAY kábele!\nAz eladás nem lehetséges\n\nAjánlás:\n\n1. Ellenőrizze a kábelt"},
    {3,
     "Nestalo je papira na BON-u ili JOURNAL-u!\n\nPreporuka:\n\n1. ZAMENITE PAPIR!\n\n2. VRATITE POLUGU!\n\n3. ZATVORITE POKLOPAC!\n\nPritisnite OK kada ga zamenite",
     "No paper on BON or JOURNAL tape!\n\nRecomendation:\n\n1. Change paper!\n\n2. Return LEVER!\n\n3. Close COVER!\n\nPress OK when finish",
     "Elfogyott a papir a BON-on vagy a JOURNAL-on!\n\nAjánlás:\n\n1. CSERÉLJE KI A PAPíRT!\n\n2. HELYEZZE VISSZA A KART!\n\n3. ZÁRJA LE A FEDELET!\n\nKattintson az OK gombra, amikor kicserélte"},
    {4,
     "Razlika vremena na stampacu i racunaru je veca od definisane!\n\nPreporuka:\n\n1. Proverite / podesite vreme na racunaru\n2. Podesite zimsko / letnje vreme na stampacu, kroz program Sorbix-menu\n3. Odnesite stampac u servis da se podesi vreme",
     "Time difference between PC and FP-XXX is more then defined!\n\nRecomendation:\n\n1. Check and set PC time \n2. Check winter/summer time on FP-XXX, with Sorbix-menu\n3. Set time in certified service center",
     "Az idő külömbség a nyomtatón és a számitógépen nagyobb a meghatározottnál!\n\nAjánlás:\n\n1. Ellenőrizze / állítsa be az időt a számitógépen\n2. Állítsa be a téli / nyári időt a nyomtatón, a Sorbix-menün keresztül\n3. Vigye el a nyomtatót a szervízbe, hogy beállitsák az időt"},
    {5,
     "Program zahteva Sorbix9.sbx ver.900!\nProgram ce biti prekinut!\n\nPreporuka:\n\nPozovite Quendal-u",
     "Program requires Sorbix9.sbx ver.900!\nProgram will shutdown!\n\nRecomendation:\n\n1. Call Quendal",
     "A program kéri a Sorbix9.sbx ver.900!\nA program meg fog szakadni!\n\nAjánlás:\n\n1. Hívja Quendal-át"},
    {6,
     "Ovaj FP-XXX NIJE fiskalizovan!\nRadite na sopstvenu odgovornost!",
     "This FP-XXX IS NOT fiskalized!\nYou are working at wour own responsibility!",
     "Ez az FP-XXX NINCS fiskalizálva!\nA saját felelőségére dolgozik!"},
    {50,
     "Akcija zahteva ZATVARANJE dana!",
     "Action requires CLOSING A DAY!",
     "Az akció kéri a nap BEZÁRÁSÁT!"},
    {51,
     "Poreske grupe nisu setovane!\n\nPreporuka:\n\nOdnesite stampac u servis",
     "Tax group are not set!\n\nRecomendation:\n\nTake printer in certified service center",
     "Az adócsoportok nincsenek beállítva!\n\nAjánlás:\n\nVigye szervízbe a nyomtatót"},
    {52,
     "Brisanje svih artikala iz stampaca nije uspelo!\n\nPreporuka:\n\nPozovite ovlasceni servis ili Quendal-u",
     "Deleting article from Printer is not sucessfull!\n\nRecomendation:\n\nCall sertified service center or Quendal",
     "Nem sikerült az összes termék törlése a nyomtatóbol!\n\nAjánlás:\n\nHívja a felhatalmazott szervízt vagy a Quendal-át"},
    {53,
     "Struktura ABC file-e neodgovarajuca!\n\nPreporuka:\n\n1. Mora da ima klauzulu END_OF_SALE\n2. Mora da ima klauzulu END_OF_PAY\n3. Mora da ima od 1 do 250 stavki",
     "Structure of ABC file wrong!\n\nRecomendation:\n\n1. Must have clause END_OF_SALE\n2. Must have clause END_OF_PAY\n3. Must have from 1 till 250 items",
     "Az ABC fájl szerkezete nem megfelelő!\n\nAjánlás:\n\n1. END_OF_SALE záradéknak lennie kell\n2. END_OF_SALE záradéknak lennie kell\n3. Lennie kell 1-től 250 darabig"},
    {54,
     "Polje SALE_PRICE – mora biti od 0.01 do 990000",
     "Field SALE_PRICE – must be from 0.01 till 990000",
     "SALE_PRICE mező – 0.01-től 990000-ig kell hogy legyen"},
    {55,
     "Polje SALE_QTY – mora biti po formatu:\n\nNNNNN , NNN.N , NN.NN , N.NNN , nije 0",
     "Field SALE_QTY – must be formated:\n\nNNNNN , NNN.N , NN.NN , N.NNN , not 0",
     "SALE_QTY mező – formátum kell hogy legyen:\n\nNNNNN , NNN.N , NN.NN , N.NNN , nem 0"},
    {56,
     "Polje SALE_TOTAL stavke – mora biti u opsegu od 0 do 9900000",
     "Field SALE_TOTAL – must be from 0 till 9900000",
     "SALE_TOTAL mező elemei – 0 - tól 9900000 – ig tartomanyban kell hogy legyen"},
    {57,
     "U toku rada programa doslo je do promene/zamene FP-XXX!\nProgram ce biti prekinut!",
     "During processing FP-XXX is changed with other!\nProgram shutdown!",
     "A program működése soran változás/csere történt az FP-XXX!\nA program meg fog szakadni!"},
    {58,
     "Ne postoje uslovi za promenu poreskih grupa!\n\nPreporuka:\n\n1. Zatvorite dan\n2. Obrisite artikle iz FP-XXX i baze",
     "Tax group can not be changed!\n\nRecomendation:\n\n1. Close a day\n2. Delete articles from FP-XXX and database",
     "Nincs lehetőség az adócsoporttok megváltoztatására!\n\nAjánlás:\n\n1. Zárja le a napot\n2. Törölje a tételeket az FP-XXX bázisából"},
    {59,
     "NEUSPESNA promena poreskih grupa!",
     "Tax group change unsucessfull!",
     "SIKERTELEN adócsoport változás!"},
    {60,
     "Poreska grupa je nevazeca\n\nPreporuka:\n\nUnesite vazecu",
     "Tax group wrong\n\nRecomendation:\n\nEnter valid",
     "Az adócsoport érvénytelen\n\nAjánlás:\n\nÍrja be az érvényest"},
    {61,
     "Polje DISC_PERC – mora biti od -99.00 do 99.00",
     "Field DISC_PERC – must be from -99.00 do 99.00",
     "DISC_PERC mezőnek – -99.00 -tól 99.00 -ig kell hogy legyenl"},
    {62,
     "Polja ART_ID, ART_DESC, TAX_ID moraju imati vrednost",
     "Fields ART_ID, ART_DESC, TAX_ID must have a value",
     "ART_ID, ART_DESC, TAX_ID mezőknek kell hogy legyen értéke"},
    {63,
     "Dupli ART_DESC",
     "Duplicate ART_DESC",
     "Duplicate ART_DESC"},
};

// This is a namespace-scope object, so its constructor runs during static initialisation. A static
// initialiser in another file that reads the catalogue may find it not yet filled.
Msg theCatalogue;
}  // namespace

// Callers reach the catalogue through this pointer. For example, the alert window's ShowMsg
// captions index 3 as "MSG - 1003" and shows the text returned here.
Msg* MsgTable = &theCatalogue;

Msg::Msg()
{
    for (const Entry& e : entries) {
        // Each literal is decoded from UTF-8 into a QString first, so that ToAnsi can narrow it to
        // the tool's code page.
        Srb[e.index] = ToAnsi(QString::fromUtf8(e.srb));
        Eng[e.index] = ToAnsi(QString::fromUtf8(e.eng));
        Hun[e.index] = ToAnsi(QString::fromUtf8(e.hun));
    }
}

AnsiString Msg::GetText(int index) const
{
    // A negative index has no entry either.
    if (index < 0 || index >= Count)
        return AnsiString();
    // Only "ENG" and "HUN" select a translation, and an empty translation falls back to Serbian.
    // For example, with Lang "ENG", index 3 returns the English paper text. Index 20 finds Eng[20]
    // empty, falls back to Srb[20], which is empty too, and returns an empty text.
    if (Lang == "ENG")
        return Eng[index].empty() ? Srb[index] : Eng[index];
    if (Lang == "HUN")
        return Hun[index].empty() ? Srb[index] : Hun[index];
    // Serbian is both the default and the fallback, so it is the one language every offered index
    // needs filled.
    return Srb[index];
}
