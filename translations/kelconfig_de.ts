<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>kel::Artwork</name>
    <message>
        <source>AUDIO SYSTEMS</source>
        <translation>AUDIOSYSTEME</translation>
    </message>
    <message>
        <source>KEL Config</source>
        <translation>KEL Config</translation>
    </message>
    <message>
        <source>Multi-zone audio system configuration</source>
        <translation>Konfiguration des Mehrzonen-Audiosystems</translation>
    </message>
</context>
<context>
    <name>kel::ConnectToSystem</name>
    <message>
        <source>The router needs step %1 of the forced firmware upgrade, which needs someone at the Load Firmware dialog: start KEL Config without --quit-after-connect to load %2.</source>
        <translation>Der Router braucht Schritt %1 der erzwungenen Firmware-Aktualisierung, für die jemand den Dialog „Firmware laden“ bedienen muss: Starten Sie KEL Config ohne --quit-after-connect, um %2 zu laden.</translation>
    </message>
</context>
<context>
    <name>kel::Messages</name>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>Quellen</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>Bedienteile</translation>
    </message>
    <message>
        <source>Modules</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>serial text</source>
        <translation>serieller Text</translation>
    </message>
    <message>
        <source>Are you sure?</source>
        <translation>Sind Sie sicher?</translation>
    </message>
    <message>
        <source>VOK Command Data File (*.RCF)|*.RCF</source>
        <translation>VOK-Befehlsdatendatei (*.RCF)|*.RCF</translation>
    </message>
    <message>
        <source>key name</source>
        <translation>Tastenname</translation>
    </message>
    <message>
        <source>This will erase all learned keys from the RAX-232 module. There is no way to undo this operation once it is complete. Are you sure you want to continue?</source>
        <translation>Damit werden alle angelernten Tasten aus dem RAX-232-Modul gelöscht. Dieser Vorgang lässt sich nicht rückgängig machen. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Restoring system defaults for the RAX-232 module will overwrite any changes you have made. Are you sure you want to continue?</source>
        <translation>Das Wiederherstellen der Standardeinstellungen des RAX-232-Moduls überschreibt alle Ihre Änderungen. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Send changes to controllers?</source>
        <translation>Änderungen an die Bedienteile senden?</translation>
    </message>
    <message>
        <source>Before the RAX-232 changes appear on the VOK-60 controllers, the configuration data must be sent to each controller. Do you want to do that now?</source>
        <translation>Damit die RAX-232-Änderungen auf den VOK-60-Bedienteilen erscheinen, müssen die Konfigurationsdaten an jedes Bedienteil gesendet werden. Möchten Sie das jetzt tun?</translation>
    </message>
    <message>
        <source>You have made changes to this RAX-232 configuration but have not saved them to a file or to the RAX-232 module. Are you sure you want to exit, discarding all changes?</source>
        <translation>Sie haben diese RAX-232-Konfiguration geändert, die Änderungen aber weder in einer Datei noch im RAX-232-Modul gespeichert. Möchten Sie wirklich beenden und alle Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>RAX-232 Configuration</source>
        <translation>RAX-232-Konfiguration</translation>
    </message>
    <message>
        <source>Save Module Configuration</source>
        <translation>Modulkonfiguration speichern</translation>
    </message>
    <message>
        <source>Open Module Configuration</source>
        <translation>Modulkonfiguration öffnen</translation>
    </message>
    <message>
        <source>Invalid custom frequency entered. The frequency must be an integer number between 1 and 250.</source>
        <translation>Ungültige eigene Frequenz. Die Frequenz muss eine ganze Zahl zwischen 1 und 250 sein.</translation>
    </message>
    <message>
        <source>device description</source>
        <translation>Gerätebeschreibung</translation>
    </message>
    <message>
        <source>Loading data to the RAX-232 module will overwrite any data currently stored in the RAX-232 Module, are you sure you want to continue?</source>
        <translation>Das Laden von Daten in das RAX-232-Modul überschreibt alle dort gespeicherten Daten. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>The tables were built; nothing was sent to the module.</source>
        <translation>Die Tabellen wurden erstellt; an das Modul wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Scale X1</source>
        <translation>Maßstab 1x</translation>
    </message>
    <message>
        <source>Scale X2</source>
        <translation>Maßstab 2x</translation>
    </message>
    <message>
        <source>Scale X4</source>
        <translation>Maßstab 4x</translation>
    </message>
    <message>
        <source>Invalid custom EQ settings array used as parameter.</source>
        <translation>Ungültige Liste eigener EQ-Einstellungen als Parameter übergeben.</translation>
    </message>
    <message>
        <source>Select new SCF file name</source>
        <translation>Neuen SCF-Dateinamen wählen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Reconnected</source>
        <translation>Wieder verbunden</translation>
    </message>
    <message>
        <source>Reading what the system holds before the write, for its backup.</source>
        <translation>Der Inhalt des Systems wird vor dem Schreiben für die Sicherung gelesen.</translation>
    </message>
    <message>
        <source>Update controllers?</source>
        <translation>Bedienteile aktualisieren?</translation>
    </message>
    <message>
        <source>Changes to the source table must be sent to the individual controllers before they can be used. Do you want to update the connected controllers now?</source>
        <translation>Änderungen an der Quellentabelle müssen an die einzelnen Bedienteile gesendet werden, bevor sie wirksam werden. Möchten Sie die angeschlossenen Bedienteile jetzt aktualisieren?</translation>
    </message>
    <message>
        <source>Source table needs update!</source>
        <translation>Quellentabelle muss aktualisiert werden!</translation>
    </message>
    <message>
        <source>You have made changes to the source table but have not yet written it to the router. For your controllers to get the latest data, you need to update the source table first. Do you want to do that now?</source>
        <translation>Sie haben die Quellentabelle geändert, aber noch nicht in den Router geschrieben. Damit Ihre Bedienteile die neuesten Daten erhalten, muss zuerst die Quellentabelle aktualisiert werden. Möchten Sie das jetzt tun?</translation>
    </message>
    <message>
        <source>source name</source>
        <translation>Quellenname</translation>
    </message>
    <message>
        <source>Copyright 2026-2027 KEL Audio. All rights reserved. KEL Config, kelcfg and kelsim, with their data files, pictures and documentation, are distributed by KEL Audio for configuring KEL audio systems; copying, modifying or redistributing them needs the permission of KEL Audio.</source>
        <translation>Copyright 2026-2027 KEL Audio. Alle Rechte vorbehalten. KEL Config, kelcfg und kelsim werden samt ihren Datendateien, Bildern und Dokumentation von KEL Audio zur Konfiguration von KEL-Audiosystemen bereitgestellt; Kopieren, Ändern oder Weitergeben bedarf der Genehmigung von KEL Audio.</translation>
    </message>
    <message>
        <source>Record line traffic to</source>
        <translation>Leitungsverkehr aufzeichnen in</translation>
    </message>
    <message>
        <source>Line traffic logs (*.log)|All files (*)</source>
        <translation>Protokolle des Leitungsverkehrs (*.log)|Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Could not display advanced properties screen. Internal error: Bad Controller Reference</source>
        <translation>Die erweiterten Eigenschaften konnten nicht angezeigt werden. Interner Fehler: ungültiger Bezug auf das Bedienteil</translation>
    </message>
    <message>
        <source>controller name</source>
        <translation>Bedienteilname</translation>
    </message>
    <message>
        <source>Allow Monitor</source>
        <translation>Mithören erlauben</translation>
    </message>
    <message>
        <source>Deny Pages</source>
        <translation>Durchsagen sperren</translation>
    </message>
    <message>
        <source>Powerup Seq</source>
        <translation>Einschaltfolge</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Loudness</source>
        <translation>Loudness</translation>
    </message>
    <message>
        <source>PTT Down</source>
        <translation>Sprechtaste gedrückt</translation>
    </message>
    <message>
        <source>Amp Mute</source>
        <translation>Verstärker stumm</translation>
    </message>
    <message>
        <source>IR Page</source>
        <translation>IR-Durchsage</translation>
    </message>
    <message>
        <source>Always Lit</source>
        <translation>Immer beleuchtet</translation>
    </message>
    <message>
        <source>Asleep</source>
        <translation>Ruhezustand</translation>
    </message>
    <message>
        <source>Deny Menu</source>
        <translation>Menü sperren</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>A Sub</source>
        <translation>A Sub</translation>
    </message>
    <message>
        <source>B Sub</source>
        <translation>B Sub</translation>
    </message>
    <message>
        <source>C Sub</source>
        <translation>C Sub</translation>
    </message>
    <message>
        <source>D Sub</source>
        <translation>D Sub</translation>
    </message>
    <message>
        <source>Save Changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <source>You have made changes to the configuration but have not saved them. Do you want to do so before exiting?</source>
        <translation>Sie haben die Konfiguration geändert, aber nicht gespeichert. Möchten Sie vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Save to file?</source>
        <translation>In Datei speichern?</translation>
    </message>
    <message>
        <source>Do you want to save your changes to a file?</source>
        <translation>Möchten Sie Ihre Änderungen in einer Datei speichern?</translation>
    </message>
    <message>
        <source>KEL Config</source>
        <translation>KEL Config</translation>
    </message>
    <message>
        <source>Select Controller Firmware File</source>
        <translation>Firmwaredatei für Bedienteile wählen</translation>
    </message>
    <message>
        <source>Needs Reboot</source>
        <translation>Neustart nötig</translation>
    </message>
    <message>
        <source>VOK Firmware Files (*.VOK)|*.VOK</source>
        <translation>VOK-Firmwaredateien (*.VOK)|*.VOK</translation>
    </message>
    <message>
        <source>RAX-232 Firmware Files|*.RAX</source>
        <translation>RAX-232-Firmwaredateien|*.RAX</translation>
    </message>
    <message>
        <source>QRF Firmware Files|*.QRF</source>
        <translation>QRF-Firmwaredateien|*.QRF</translation>
    </message>
    <message>
        <source>Router FPGA Files|*.FPW</source>
        <translation>FPGA-Dateien des Routers|*.FPW</translation>
    </message>
    <message>
        <source>No Response</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>Router not connected or not responding, check your connection and try again.</source>
        <translation>Der Router ist nicht angeschlossen oder antwortet nicht. Prüfen Sie die Verbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Communication Failure, Continue Anyway?</source>
        <translation>Kommunikationsfehler – trotzdem fortfahren?</translation>
    </message>
    <message>
        <source>The communications processor is not responding. You may continue loading the data from this router, but without the communications processor you will not have complete system functionality. If you are in the process of upgrading the router&apos;s firmware, this is an expected condition if you have not yet completed the upgrade process. Otherwise, it is suggested that you power the KEL System off for 30 seconds and try again. Do you want to continue loading the application anyway?</source>
        <translation>Der Kommunikationsprozessor antwortet nicht. Sie können die Daten dieses Routers weiter laden, ohne den Kommunikationsprozessor steht Ihnen aber nicht der volle Funktionsumfang des Systems zur Verfügung. Während einer noch nicht abgeschlossenen Firmware-Aktualisierung des Routers ist das zu erwarten. Andernfalls schalten Sie das KEL-System für 30 Sekunden aus und versuchen es erneut. Möchten Sie das Programm trotzdem weiter laden?</translation>
    </message>
    <message>
        <source>The firmware you are attempting to load is an earlier version than your current firmware, and cannot be re-loaded into the router.</source>
        <translation>Die Firmware, die Sie laden möchten, ist älter als die vorhandene und kann nicht erneut in den Router geladen werden.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Retrieving communication processor status.</source>
        <translation>Status des Kommunikationsprozessors wird abgefragt.</translation>
    </message>
    <message>
        <source>Connecting was stopped. Nothing was loaded from this router.</source>
        <translation>Der Verbindungsaufbau wurde abgebrochen. Von diesem Router wurde nichts geladen.</translation>
    </message>
    <message>
        <source>Changes made to this serial command will be lost, are you sure you want to cancel?</source>
        <translation>Änderungen an diesem seriellen Befehl gehen verloren. Möchten Sie wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Enter filename or click &apos;Browse&apos;...</source>
        <translation>Dateinamen eingeben oder auf &apos;Durchsuchen&apos; klicken...</translation>
    </message>
    <message>
        <source>No VOK Command Data File (*.RCF) was given. Enter its name or click &apos;Browse&apos; to choose it.</source>
        <translation>Es wurde keine VOK-Befehlsdatendatei (*.RCF) angegeben. Geben Sie ihren Namen ein oder wählen Sie sie mit &apos;Durchsuchen&apos;.</translation>
    </message>
    <message>
        <source>One or more icons do not have keys assigned. The unassigned icons are displayed in red in the list above. Are you sure you want to exit anyway?</source>
        <translation>Einem oder mehreren Symbolen ist keine Taste zugeordnet. Diese Symbole sind in der Liste oben rot dargestellt. Möchten Sie trotzdem beenden?</translation>
    </message>
    <message>
        <source>Are you sure to want to cancel? If you click &apos;Yes&apos;, all changes will be lost.</source>
        <translation>Möchten Sie wirklich abbrechen? Mit &apos;Ja&apos; gehen alle Änderungen verloren.</translation>
    </message>
    <message>
        <source>--- Blank Space (1/2 Icon Width) ---</source>
        <translation>--- Leerraum (1/2 Symbolbreite) ---</translation>
    </message>
    <message>
        <source>--- PAGE BREAK ---</source>
        <translation>--- SEITENUMBRUCH ---</translation>
    </message>
    <message>
        <source>No device specified.</source>
        <translation>Kein Gerät angegeben.</translation>
    </message>
    <message>
        <source>Module Configuration File|*.MCF</source>
        <translation>Modulkonfigurationsdatei|*.MCF</translation>
    </message>
    <message>
        <source>Clicking cancel will discard any changes you have made to this script. Are you sure you want to continue?</source>
        <translation>Mit Abbrechen werden alle Änderungen an diesem Skript verworfen. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Execute Script</source>
        <translation>Skript ausführen</translation>
    </message>
    <message>
        <source>Stop Execution</source>
        <translation>Ausführung anhalten</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)|All files (*)</source>
        <translation>PDF-Dateien (*.pdf)|Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Save the hand-over pack as</source>
        <translation>Übergabemappe speichern unter</translation>
    </message>
    <message>
        <source>Restore Backup</source>
        <translation>Sicherung wiederherstellen</translation>
    </message>
    <message>
        <source>Change the serial port used for connections.</source>
        <translation>Die serielle Schnittstelle für Verbindungen ändern.</translation>
    </message>
    <message>
        <source>The system&apos;s tables were not read, so there is nothing to compare with.</source>
        <translation>Die Tabellen des Systems wurden nicht gelesen, es gibt also nichts zum Vergleichen.</translation>
    </message>
    <message>
        <source>COM port number</source>
        <translation>COM-Schnittstellennummer</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Not Available</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>Transfer Under Way</source>
        <translation>Übertragung läuft</translation>
    </message>
    <message>
        <source>Stop Connecting?</source>
        <translation>Verbindungsaufbau abbrechen?</translation>
    </message>
    <message>
        <source>KEL Config is still reading the router. Stop after the current table and exit? Nothing read so far is kept.</source>
        <translation>KEL Config liest noch den Router. Nach der aktuellen Tabelle abbrechen und beenden? Bisher Gelesenes wird verworfen.</translation>
    </message>
    <message>
        <source>Please contact KEL technical support before you download firmware: they will confirm that this firmware is right for your components.</source>
        <translation>Wenden Sie sich vor dem Laden von Firmware an den technischen Support von KEL: Dort wird bestätigt, dass diese Firmware zu Ihren Komponenten passt.</translation>
    </message>
    <message>
        <source>Unable to download new firmware to the selected controller type.</source>
        <translation>Neue Firmware kann nicht auf den gewählten Bedienteiltyp geladen werden.</translation>
    </message>
    <message>
        <source>Download Complete</source>
        <translation>Übertragung abgeschlossen</translation>
    </message>
    <message>
        <source>No Firmware File (*.VOK) was given. Enter its name or click &apos;Browse&apos; to choose it.</source>
        <translation>Es wurde keine Firmwaredatei (*.VOK) angegeben. Geben Sie ihren Namen ein oder wählen Sie sie mit &apos;Durchsuchen&apos;.</translation>
    </message>
    <message>
        <source> WARNING: Do not disconnect the serial cable or any other cables from your KEL system during this procedure! Doing so may cause data loss or corruption.</source>
        <translation> WARNUNG: Trennen Sie während dieses Vorgangs weder das serielle Kabel noch andere Kabel von Ihrem KEL-System! Sonst können Daten verloren gehen oder beschädigt werden.</translation>
    </message>
    <message>
        <source>Hand-over Pack</source>
        <translation>Übergabemappe</translation>
    </message>
    <message>
        <source>KEL Config is still writing to the system. Stop after the current step and exit? The table or controller under way is finished first (a firmware load always runs to its end), and what was written is listed.</source>
        <translation>KEL Config schreibt noch in das System. Nach dem laufenden Schritt abbrechen und beenden? Die Tabelle oder das Bedienteil in Arbeit wird noch fertig übertragen (ein Firmware-Laden läuft immer bis zum Ende), und das Geschriebene wird aufgelistet.</translation>
    </message>
    <message>
        <source>The system is no site the site book knows: its backups go to &quot;unassigned&quot;.</source>
        <translation>Das System gehört zu keiner Anlage, die das Anlagenbuch kennt: Seine Sicherungen kommen zu „nicht zugeordnet“.</translation>
    </message>
    <message>
        <source>The system is like more than one site of the site book: its backups go to &quot;unassigned&quot;.</source>
        <translation>Das System ähnelt mehreren Anlagen des Anlagenbuchs: Seine Sicherungen kommen zu „nicht zugeordnet“.</translation>
    </message>
    <message>
        <source>The system is no site the site book knows. Choose its site or name a new one now?</source>
        <translation>Das System gehört zu keiner Anlage, die das Anlagenbuch kennt. Jetzt seine Anlage wählen oder eine neue anlegen?</translation>
    </message>
    <message>
        <source>Sites</source>
        <translation>Anlagen</translation>
    </message>
</context>
<context>
    <name>kel::ModuleDialogKit</name>
    <message>
        <source>Module Version:</source>
        <translation>Modulversion:</translation>
    </message>
    <message>
        <source>Send Changes to Module</source>
        <translation>Änderungen an das Modul senden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>kel::Reconnect</name>
    <message>
        <source>... and %1 more
</source>
        <translation>... und %1 weitere
</translation>
    </message>
</context>
<context>
    <name>kel::Saving</name>
    <message>
        <source>The connection to the router on %1 was lost, so nothing was written. Your changes are kept: use &quot;Reconnect&quot; on the router page (or press F5) to connect again and write them.</source>
        <translation>Die Verbindung zum Router an %1 ist abgebrochen, es wurde nichts geschrieben. Ihre Änderungen bleiben erhalten: Verbinden Sie sich mit „Neu verbinden“ auf der Router-Seite (oder F5) erneut und schreiben Sie sie dann.</translation>
    </message>
</context>
<context>
    <name>kel::TFirmwareFileDialog</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Übertragung starten</translation>
    </message>
</context>
<context>
    <name>kel::TForm1</name>
    <message>
        <source>KEL Config </source>
        <translation>KEL Config </translation>
    </message>
    <message>
        <source> Version 2 Router</source>
        <translation> Router Version 2</translation>
    </message>
    <message>
        <source> Version 1 Router</source>
        <translation> Router Version 1</translation>
    </message>
    <message>
        <source>Kel Config </source>
        <translation>Kel Config </translation>
    </message>
    <message>
        <source>Save Master Source Table To File</source>
        <translation>Hauptquellentabelle in Datei speichern</translation>
    </message>
    <message>
        <source>Save Changes to File</source>
        <translation>Änderungen in Datei speichern</translation>
    </message>
    <message>
        <source>Save all changes to the SCF file.</source>
        <translation>Alle Änderungen in der SCF-Datei speichern.</translation>
    </message>
    <message>
        <source>Connected to &quot;</source>
        <translation>Verbunden mit „</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>The user manual, the status log and About KEL Config</source>
        <translation>Das Benutzerhandbuch, das Statusprotokoll und Über KEL Config</translation>
    </message>
    <message>
        <source>User &amp;Manual</source>
        <translation>&amp;Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Status &amp;Log</source>
        <translation>Status&amp;protokoll</translation>
    </message>
    <message>
        <source>&amp;About KEL Config</source>
        <translation>Ü&amp;ber KEL Config</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>The router&apos;s version and serial number, and the advanced options (Ctrl+1)</source>
        <translation>Version und Seriennummer des Routers sowie die erweiterten Optionen (Strg+1)</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>Quellen</translation>
    </message>
    <message>
        <source>The master source table: the inputs the controllers offer (Ctrl+2)</source>
        <translation>Die Hauptquellentabelle: die Eingänge, die die Bedienteile anbieten (Strg+2)</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>Bedienteile</translation>
    </message>
    <message>
        <source>The controllers, their names and settings (Ctrl+3)</source>
        <translation>Die Bedienteile, ihre Namen und Einstellungen (Strg+3)</translation>
    </message>
    <message>
        <source>Expansion Modules</source>
        <translation>Erweiterungsmodule</translation>
    </message>
    <message>
        <source>The modules in the router&apos;s expansion bays (Ctrl+4)</source>
        <translation>Die Module in den Erweiterungssteckplätzen des Routers (Strg+4)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Closes KEL Config, asking first about changes not yet saved (Ctrl+5)</source>
        <translation>Beendet KEL Config und fragt vorher nach noch nicht gespeicherten Änderungen (Strg+5)</translation>
    </message>
    <message>
        <source>Master Source Table</source>
        <translation>Hauptquellentabelle</translation>
    </message>
    <message>
        <source>The inputs in the order the controllers list them; Return modifies the selected input</source>
        <translation>Die Eingänge in der Reihenfolge, in der die Bedienteile sie anzeigen; die Eingabetaste bearbeitet den gewählten Eingang</translation>
    </message>
    <message>
        <source>Available Controllers</source>
        <translation>Verfügbare Bedienteile</translation>
    </message>
    <message>
        <source>The controllers of the system; Return modifies the selected controller</source>
        <translation>Die Bedienteile des Systems; die Eingabetaste bearbeitet das gewählte Bedienteil</translation>
    </message>
    <message>
        <source>Opens the port again and reads the router, keeping the edits not yet written</source>
        <translation>Öffnet die Schnittstelle erneut und liest den Router, die noch nicht geschriebenen Änderungen bleiben erhalten</translation>
    </message>
    <message>
        <source>Loads the settings of an SCF file into this application</source>
        <translation>Lädt die Einstellungen einer SCF-Datei in dieses Programm</translation>
    </message>
    <message>
        <source>Writes all changes to the router</source>
        <translation>Schreibt alle Änderungen in den Router</translation>
    </message>
    <message>
        <source>Pages from this router go on to other routers</source>
        <translation>Durchsagen dieses Routers gehen an andere Router weiter</translation>
    </message>
    <message>
        <source>Pages from other routers reach this one</source>
        <translation>Durchsagen anderer Router erreichen diesen</translation>
    </message>
    <message>
        <source>Restore defaults, SCF files, firmware, backups and the other advanced options</source>
        <translation>Standardwerte, SCF-Dateien, Firmware, Sicherungen und die übrigen erweiterten Optionen</translation>
    </message>
    <message>
        <source>Opens the selected input: its name, trim and whether it is active</source>
        <translation>Öffnet den gewählten Eingang: Name, Pegelanpassung und ob er aktiv ist</translation>
    </message>
    <message>
        <source>Moves the selected input one place up</source>
        <translation>Verschiebt den gewählten Eingang um eine Stelle nach oben</translation>
    </message>
    <message>
        <source>Moves the selected input one place down</source>
        <translation>Verschiebt den gewählten Eingang um eine Stelle nach unten</translation>
    </message>
    <message>
        <source>Lists the inactive inputs too</source>
        <translation>Zeigt auch die inaktiven Eingänge</translation>
    </message>
    <message>
        <source>Writes the master source table to the router, after a backup of what it holds</source>
        <translation>Schreibt die Hauptquellentabelle in den Router, nachdem sein Inhalt gesichert wurde</translation>
    </message>
    <message>
        <source>Opens the selected controller&apos;s settings</source>
        <translation>Öffnet die Einstellungen des gewählten Bedienteils</translation>
    </message>
    <message>
        <source>Sets which controllers can act as monitor inputs</source>
        <translation>Legt fest, welche Bedienteile als Mithöreingänge dienen können</translation>
    </message>
    <message>
        <source>Sends the changed controller settings to the connected controllers</source>
        <translation>Sendet die geänderten Einstellungen an die angeschlossenen Bedienteile</translation>
    </message>
    <message>
        <source>The settings of the module in expansion bay %1</source>
        <translation>Die Einstellungen des Moduls in Erweiterungssteckplatz %1</translation>
    </message>
    <message>
        <source>KeL Serial Configuration Application</source>
        <translation>KeL-Konfigurationsprogramm für die serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Router Configuration</source>
        <translation>Router-Konfiguration</translation>
    </message>
    <message>
        <source>Router Information</source>
        <translation>Router-Informationen</translation>
    </message>
    <message>
        <source>Router Firmware Version:</source>
        <translation>Firmwareversion des Routers:</translation>
    </message>
    <message>
        <source>Not Available / See Label on Unit</source>
        <translation>Nicht verfügbar / siehe Typenschild</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>System Support:</source>
        <translation>Systemsupport:</translation>
    </message>
    <message>
        <source>KEL installer support line: (555) 555-0142</source>
        <translation>KEL-Hotline für Installateure: (555) 555-0142</translation>
    </message>
    <message>
        <source>Monday to Friday, 8:00 AM to 5:00 PM</source>
        <translation>Montag bis Freitag, 8:00 bis 17:00 Uhr</translation>
    </message>
    <message>
        <source>On the web: </source>
        <translation>Im Internet: </translation>
    </message>
    <message>
        <source>Load Configuration (SCF) File...</source>
        <translation>Konfigurationsdatei (SCF) laden...</translation>
    </message>
    <message>
        <source>Load the settings of an SCF file into this application.</source>
        <translation>Die Einstellungen einer SCF-Datei in dieses Programm laden.</translation>
    </message>
    <message>
        <source>Save All Changes to System</source>
        <translation>Alle Änderungen im System speichern</translation>
    </message>
    <message>
        <source>Write all changes to the router.</source>
        <translation>Alle Änderungen in den Router schreiben.</translation>
    </message>
    <message>
        <source>Paging Options</source>
        <translation>Durchsageoptionen</translation>
    </message>
    <message>
        <source>Route pages originating from this router to other routers.</source>
        <translation>Durchsagen dieses Routers an andere Router weiterleiten.</translation>
    </message>
    <message>
        <source>Receive pages from other routers.</source>
        <translation>Durchsagen anderer Router empfangen.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Erweitert...</translation>
    </message>
    <message>
        <source>Master Source Table </source>
        <translation>Hauptquellentabelle </translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Reihenfolge</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Pegel</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Modify Input...</source>
        <translation>Eingang bearbeiten...</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Show Inactive Inputs</source>
        <translation>Inaktive Eingänge anzeigen</translation>
    </message>
    <message>
        <source>Save Master Source Table to Router</source>
        <translation>Hauptquellentabelle im Router speichern</translation>
    </message>
    <message>
        <source>Controller Configuration</source>
        <translation>Bedienteil-Konfiguration</translation>
    </message>
    <message>
        <source>Available Controllers:</source>
        <translation>Verfügbare Bedienteile:</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Modify Controller...</source>
        <translation>Bedienteil bearbeiten...</translation>
    </message>
    <message>
        <source>Monitoring...</source>
        <translation>Mithören...</translation>
    </message>
    <message>
        <source>Set which controllers can act as monitor inputs.</source>
        <translation>Festlegen, welche Bedienteile als Mithöreingänge dienen können.</translation>
    </message>
    <message>
        <source>Send Changes to Controllers</source>
        <translation>Änderungen an die Bedienteile senden</translation>
    </message>
    <message>
        <source>Send the changed settings to the connected controllers.</source>
        <translation>Die geänderten Einstellungen an die angeschlossenen Bedienteile senden.</translation>
    </message>
    <message>
        <source>Expansion Bay %1</source>
        <translation>Erweiterungssteckplatz %1</translation>
    </message>
    <message>
        <source>No Module Installed</source>
        <translation>Kein Modul eingesetzt</translation>
    </message>
    <message>
        <source>Configure...</source>
        <translation>Konfigurieren...</translation>
    </message>
    <message>
        <source>Connected to %1 again. The router holds the configuration shown.</source>
        <translation>Wieder mit %1 verbunden. Der Router enthält die angezeigte Konfiguration.</translation>
    </message>
    <message>
        <source>Connected to %1 again. Your changes have not been written; the router now holds a configuration that differs from them:

%2
Write your changes to the router now?</source>
        <translation>Wieder mit %1 verbunden. Ihre Änderungen wurden nicht geschrieben; der Router enthält jetzt eine Konfiguration, die davon abweicht:

%2
Ihre Änderungen jetzt in den Router schreiben?</translation>
    </message>
    <message>
        <source>The backup %1 holds what the router held before the write: restore it with &quot;Backups...&quot; in the advanced options.</source>
        <translation>Die Sicherung %1 enthält den Stand des Routers vor dem Schreiben: Stellen Sie sie bei Bedarf mit „Sicherungen...“ in den erweiterten Optionen wieder her.</translation>
    </message>
    <message>
        <source>No custom EQ curves: </source>
        <translation>Keine eigenen EQ-Kurven: </translation>
    </message>
    <message>
        <source>Save Router Options</source>
        <translation>Router-Optionen speichern</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Send Changes?</source>
        <translation>Änderungen senden?</translation>
    </message>
    <message>
        <source>The router holds your changes, but these controllers have not yet taken their settings: %1. Do you want to send them now before exiting?</source>
        <translation>Der Router enthält Ihre Änderungen, aber diese Bedienteile haben ihre Einstellungen noch nicht übernommen: %1. Möchten Sie sie vor dem Beenden jetzt senden?</translation>
    </message>
    <message>
        <source>%1

No router answered on %2. If it is connected to another port, choose &quot;%3&quot;</source>
        <translation>%1

An %2 hat kein Router geantwortet. Ist er an einer anderen Schnittstelle angeschlossen, wählen Sie „%3“</translation>
    </message>
    <message>
        <source>You are currently connected to the file %1. Your changes will be written to this file.</source>
        <translation>Sie arbeiten gerade mit der Datei %1. Ihre Änderungen werden in diese Datei geschrieben.</translation>
    </message>
    <message>
        <source>Recording line traffic in %1.</source>
        <translation>Der Leitungsverkehr wird in %1 aufgezeichnet.</translation>
    </message>
    <message>
        <source>%1 The log in %2 is incomplete.</source>
        <translation>%1 Das Protokoll in %2 ist unvollständig.</translation>
    </message>
    <message>
        <source>Line traffic recorded in %1.</source>
        <translation>Leitungsverkehr in %1 aufgezeichnet.</translation>
    </message>
    <message>
        <source>Hand-over pack saved in %1.</source>
        <translation>Übergabemappe in %1 gespeichert.</translation>
    </message>
    <message>
        <source>Do you want to write your changes to the file &quot;%1&quot; before exiting?</source>
        <translation>Möchten Sie Ihre Änderungen vor dem Beenden in die Datei „%1“ schreiben?</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>Verbunden mit %1.</translation>
    </message>
    <message>
        <source>The homes you look after: each one&apos;s backups and history</source>
        <translation>Die von Ihnen betreuten Häuser: Sicherungen und Verlauf von jedem</translation>
    </message>
    <message>
        <source>Sites...</source>
        <translation>Anlagen...</translation>
    </message>
    <message>
        <source>The site book took the versions after %1 firmware load(s).</source>
        <translation>Das Anlagenbuch hat die Versionen nach %1 Firmware-Ladevorgang/-vorgängen übernommen.</translation>
    </message>
    <message>
        <source>%1 (from the site book)</source>
        <translation>%1 (aus dem Anlagenbuch)</translation>
    </message>
    <message>
        <source>Connected to %1 (%2).</source>
        <translation>Verbunden mit %1 (%2).</translation>
    </message>
    <message>
        <source>There is no site book: neither XDG_DATA_HOME nor HOME is set.</source>
        <translation>Es gibt kein Anlagenbuch: Weder XDG_DATA_HOME noch HOME ist gesetzt.</translation>
    </message>
    <message>
        <source>Loaded the configuration %1.</source>
        <translation>Konfiguration %1 geladen.</translation>
    </message>
</context>
<context>
    <name>kel::TForm2</name>
    <message>
        <source>Configure Input</source>
        <translation>Eingang konfigurieren</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Connection Point:</source>
        <translation>Anschlusspunkt:</translation>
    </message>
    <message>
        <source>Input Name (14 Characters):</source>
        <translation>Eingangsname (14 Zeichen):</translation>
    </message>
    <message>
        <source>This name will be displayed on the controller&apos;s Select Source menu.</source>
        <translation>Dieser Name erscheint im Quellenmenü des Bedienteils.</translation>
    </message>
    <message>
        <source>Input Trim:</source>
        <translation>Eingangspegel:</translation>
    </message>
    <message>
        <source>Adjusts the level of the input as soon as it enters the system.</source>
        <translation>Passt den Pegel des Eingangs an, sobald er in das System gelangt.</translation>
    </message>
    <message>
        <source>0 dB</source>
        <translation>0 dB</translation>
    </message>
    <message>
        <source>-30 dB</source>
        <translation>-30 dB</translation>
    </message>
    <message>
        <source>Input Active?:</source>
        <translation>Eingang aktiv?:</translation>
    </message>
    <message>
        <source>An Active input will be selectable by Controllers. An inactive input will not be selectable by ANY controllers.</source>
        <translation>Ein aktiver Eingang kann an den Bedienteilen gewählt werden. Ein inaktiver Eingang ist an KEINEM Bedienteil wählbar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Erweitert...</translation>
    </message>
    <message>
        <source>KeL Input Module (NIV)</source>
        <translation>KeL-Eingangsmodul (NIV)</translation>
    </message>
    <message>
        <source>KeL Amplified Controller Microphone Out</source>
        <translation>Mikrofonausgang des KeL-Verstärker-Bedienteils</translation>
    </message>
    <message>
        <source>KeL Expansion Module, Bay #0</source>
        <translation>KeL-Erweiterungsmodul, Steckplatz #0</translation>
    </message>
    <message>
        <source>Router Local Input</source>
        <translation>Lokaler Eingang des Routers</translation>
    </message>
    <message>
        <source>Generic Input</source>
        <translation>Allgemeiner Eingang</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
    </message>
</context>
<context>
    <name>kel::TTransferDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>100% of the whole, 00:00 elapsed, about 00:00 left</source>
        <translation>100 % des Ganzen, 00:00 vergangen, noch etwa 00:00</translation>
    </message>
    <message>
        <source>No backup was taken before this write.</source>
        <translation>Vor diesem Schreiben wurde keine Sicherung angelegt.</translation>
    </message>
    <message>
        <source>The backup %1 holds what the system held before the write: restore it with &quot;Backups...&quot; in the advanced options.</source>
        <translation>Die Sicherung %1 enthält den Stand des Systems vor dem Schreiben: Stellen Sie sie bei Bedarf mit „Sicherungen...“ in den erweiterten Optionen wieder her.</translation>
    </message>
</context>
<context>
    <name>kel::TUploadDialog</name>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Failed: </source>
        <translation>Fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Übertragung starten</translation>
    </message>
</context>
<context>
    <name>kel::TfrmAbout</name>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>About KEL Config</source>
        <translation>Über KEL Config</translation>
    </message>
    <message>
        <source>KEL Config</source>
        <translation>KEL Config</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Version %1, an installer&apos;s configuration tool for KEL audio systems.</source>
        <translation>Version %1, ein Konfigurationswerkzeug für Installateure von KEL-Audiosystemen.</translation>
    </message>
    <message>
        <source>Data folder (read only):</source>
        <translation>Datenordner (schreibgeschützt):</translation>
    </message>
    <message>
        <source>Settings:</source>
        <translation>Einstellungen:</translation>
    </message>
    <message>
        <source>Backups and copies:</source>
        <translation>Sicherungen und Kopien:</translation>
    </message>
    <message>
        <source>Cache:</source>
        <translation>Zwischenspeicher:</translation>
    </message>
</context>
<context>
    <name>kel::TfrmAdvanced</name>
    <message>
        <source>Advanced Options</source>
        <translation>Erweiterte Optionen</translation>
    </message>
    <message>
        <source>Record line traffic</source>
        <translation>Leitungsverkehr aufzeichnen</translation>
    </message>
    <message>
        <source>Write every byte sent to and received from the router to a file, for technical support.</source>
        <translation>Jedes an den Router gesendete und von ihm empfangene Byte für den technischen Support in eine Datei schreiben.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Restore KD-40 Defaults</source>
        <translation>KD-40-Standardwerte wiederherstellen</translation>
    </message>
    <message>
        <source>Restore all settings for the KD-40 and VOK-60 controllers to defaults.</source>
        <translation>Alle Einstellungen der Bedienteile KD-40 und VOK-60 auf die Standardwerte zurücksetzen.</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Upgrade the firmware in the router or controllers.</source>
        <translation>Die Firmware im Router oder in den Bedienteilen aktualisieren.</translation>
    </message>
    <message>
        <source>Load SCF File...</source>
        <translation>SCF-Datei laden...</translation>
    </message>
    <message>
        <source>Load data into this application from an existing SCF file.</source>
        <translation>Daten aus einer vorhandenen SCF-Datei in dieses Programm laden.</translation>
    </message>
    <message>
        <source>Save SCF File...</source>
        <translation>SCF-Datei speichern...</translation>
    </message>
    <message>
        <source>Save the current configuration to a new SCF file.</source>
        <translation>Die aktuelle Konfiguration in einer neuen SCF-Datei speichern.</translation>
    </message>
    <message>
        <source>Show Configuration Summary</source>
        <translation>Konfigurationsübersicht anzeigen</translation>
    </message>
    <message>
        <source>Displays a text window showing a quick summary of the configuration</source>
        <translation>Zeigt ein Textfenster mit einer kurzen Übersicht der Konfiguration</translation>
    </message>
    <message>
        <source>Set IR Modulation Frequency</source>
        <translation>IR-Modulationsfrequenz einstellen</translation>
    </message>
    <message>
        <source>Set the frequency at which passthrough IR is re-modulated.</source>
        <translation>Die Frequenz einstellen, mit der durchgereichtes IR neu moduliert wird.</translation>
    </message>
    <message>
        <source>Set Custom Zone Equalization</source>
        <translation>Eigene Zonen-Entzerrung einstellen</translation>
    </message>
    <message>
        <source>Specify a custom EQ curve to be used for each zone in the system.</source>
        <translation>Für jede Zone des Systems eine eigene EQ-Kurve festlegen.</translation>
    </message>
    <message>
        <source>Load Volume Table</source>
        <translation>Lautstärketabelle laden</translation>
    </message>
    <message>
        <source>Reload the volume curve for VOK-60 / VOK-30 controllers.</source>
        <translation>Die Lautstärkekurve für die Bedienteile VOK-60 / VOK-30 neu laden.</translation>
    </message>
    <message>
        <source>Backups...</source>
        <translation>Sicherungen...</translation>
    </message>
    <message>
        <source>List the backups saved before each write into the system, and restore one.</source>
        <translation>Die vor jedem Schreiben in das System angelegten Sicherungen auflisten und eine wiederherstellen.</translation>
    </message>
    <message>
        <source>Hand-over Pack...</source>
        <translation>Übergabemappe...</translation>
    </message>
    <message>
        <source>Make a PDF for the homeowner: rooms, sources, remote pages and modules.</source>
        <translation>Ein PDF für den Hausbesitzer erstellen: Räume, Quellen, Fernbedienungsseiten und Module.</translation>
    </message>
    <message>
        <source>Sites...</source>
        <translation>Anlagen...</translation>
    </message>
    <message>
        <source>The homes you look after: each one&apos;s backups and history; compare, open or restore.</source>
        <translation>Die von Ihnen betreuten Häuser: Sicherungen und Verlauf von jedem; vergleichen, öffnen oder wiederherstellen.</translation>
    </message>
</context>
<context>
    <name>kel::TfrmBLX3</name>
    <message>
        <source>BLX3 Configuration</source>
        <translation>BLX3-Konfiguration</translation>
    </message>
    <message>
        <source>Playback Level:</source>
        <translation>Wiedergabepegel:</translation>
    </message>
    <message>
        <source>Manual Trigger Control:</source>
        <translation>Manuelle Auslösung:</translation>
    </message>
    <message>
        <source>Playback level: </source>
        <translation>Wiedergabepegel: </translation>
    </message>
</context>
<context>
    <name>kel::TfrmBackups</name>
    <message>
        <source>The configuration of the backup made %1 (router %2) will replace the one you are editing and be saved to the router; what the router holds now is backed up first. Changes you have not saved are lost. Do you want to continue?</source>
        <translation>Die Konfiguration der Sicherung vom %1 (Router %2) ersetzt die gerade bearbeitete und wird im Router gespeichert; der jetzige Inhalt des Routers wird vorher gesichert. Nicht gespeicherte Änderungen gehen verloren. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sicherungen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Router Version</source>
        <translation>Router-Version</translation>
    </message>
    <message>
        <source>Inputs</source>
        <translation>Eingänge</translation>
    </message>
    <message>
        <source>Written After</source>
        <translation>Geschrieben nach</translation>
    </message>
    <message>
        <source>Back up the system before every write</source>
        <translation>Das System vor jedem Schreiben sichern</translation>
    </message>
    <message>
        <source>Restore...</source>
        <translation>Wiederherstellen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>No backups yet in %1.</source>
        <translation>Noch keine Sicherungen in %1.</translation>
    </message>
    <message>
        <source>Backups made before each write, newest first, in %1:</source>
        <translation>Vor jedem Schreiben angelegte Sicherungen, die neueste zuerst, in %1:</translation>
    </message>
    <message>
        <source>Backups kept per site:</source>
        <translation>Aufbewahrte Sicherungen je Anlage:</translation>
    </message>
</context>
<context>
    <name>kel::TfrmConnectChoices</name>
    <message>
        <source>Select Connection Method</source>
        <translation>Verbindungsart wählen</translation>
    </message>
    <message>
        <source>Select Configuration Method...</source>
        <translation>Konfigurationsart wählen...</translation>
    </message>
    <message>
        <source>I want to configure a router connected to this computer:</source>
        <translation>Ich möchte einen Router konfigurieren, der an diesem Computer angeschlossen ist:</translation>
    </message>
    <message>
        <source>FOR ADVANCED USERS...</source>
        <translation>FÜR ERFAHRENE BENUTZER...</translation>
    </message>
    <message>
        <source>I want to prepare a configuration file offline:</source>
        <translation>Ich möchte offline eine Konfigurationsdatei vorbereiten:</translation>
    </message>
    <message>
        <source>Connect to a router on a serial port.</source>
        <translation>Mit einem Router an einer seriellen Schnittstelle verbinden.</translation>
    </message>
    <message>
        <source>Troubleshoot the connection.</source>
        <translation>Verbindungsprobleme beheben.</translation>
    </message>
    <message>
        <source>Create a new System Configuration File</source>
        <translation>Neue Systemkonfigurationsdatei anlegen</translation>
    </message>
    <message>
        <source>Load data from an existing System Configuration File</source>
        <translation>Daten aus einer vorhandenen Systemkonfigurationsdatei laden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Connect to a router on serial port %1.</source>
        <translation>Mit einem Router an der seriellen Schnittstelle %1 verbinden.</translation>
    </message>
</context>
<context>
    <name>kel::TfrmControllerAdvanced</name>
    <message>
        <source>Advanced Controller Settings...</source>
        <translation>Erweiterte Bedienteil-Einstellungen...</translation>
    </message>
    <message>
        <source>Default Bass Level:</source>
        <translation>Standard-Bass:</translation>
    </message>
    <message>
        <source>Default Treble Level:</source>
        <translation>Standard-Höhen:</translation>
    </message>
    <message>
        <source>Default Balance:</source>
        <translation>Standard-Balance:</translation>
    </message>
    <message>
        <source>Default EQ Setting:</source>
        <translation>Standard-EQ:</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>Rock</translation>
    </message>
    <message>
        <source>Jazz</source>
        <translation>Jazz</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>EQ Off</source>
        <translation>EQ aus</translation>
    </message>
    <message>
        <source>Peakshield (tm)</source>
        <translation>Peakshield (tm)</translation>
    </message>
    <message>
        <source>Auto-Mellow (tm)</source>
        <translation>Auto-Mellow (tm)</translation>
    </message>
    <message>
        <source>Repeat Received Infrared</source>
        <translation>Empfangenes Infrarot wiederholen</translation>
    </message>
    <message>
        <source>Process Local Infrared</source>
        <translation>Lokales Infrarot verarbeiten</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>-6dB</source>
        <translation>-6dB</translation>
    </message>
    <message>
        <source>0dB</source>
        <translation>0dB</translation>
    </message>
    <message>
        <source>+6dB</source>
        <translation>+6dB</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>CTR</source>
        <translation>M</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
</context>
<context>
    <name>kel::TfrmControllerConfig</name>
    <message>
        <source>Configure Controller...</source>
        <translation>Bedienteil konfigurieren...</translation>
    </message>
    <message>
        <source>Configure Controller</source>
        <translation>Bedienteil konfigurieren</translation>
    </message>
    <message>
        <source>Connection Point:</source>
        <translation>Anschlusspunkt:</translation>
    </message>
    <message>
        <source>Connected:</source>
        <translation>Verbunden:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Controller Name (16 Characters):</source>
        <translation>Name des Bedienteils (16 Zeichen):</translation>
    </message>
    <message>
        <source>Page Level: </source>
        <translation>Durchsagepegel: </translation>
    </message>
    <message>
        <source>0 dB</source>
        <translation>0 dB</translation>
    </message>
    <message>
        <source>-30 dB</source>
        <translation>-30 dB</translation>
    </message>
    <message>
        <source>Deny Pages</source>
        <translation>Durchsagen sperren</translation>
    </message>
    <message>
        <source>Allow Menu Access</source>
        <translation>Menüzugriff erlauben</translation>
    </message>
    <message>
        <source>Restrict Sources...</source>
        <translation>Quellen einschränken...</translation>
    </message>
    <message>
        <source>Nominal Speaker Impedence:</source>
        <translation>Nennimpedanz der Lautsprecher:</translation>
    </message>
    <message>
        <source>4 Ohm</source>
        <translation>4 Ohm</translation>
    </message>
    <message>
        <source>8 Ohm (Default)</source>
        <translation>8 Ohm (Standard)</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Erweitert...</translation>
    </message>
    <message>
        <source>Live State...</source>
        <translation>Live-Zustand...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>kel::TfrmCustomEQ</name>
    <message>
        <source>No custom EQ selected.</source>
        <translation>Kein eigener EQ gewählt.</translation>
    </message>
    <message>
        <source>Custom Zone Equalization</source>
        <translation>Eigene Zonen-Entzerrung</translation>
    </message>
    <message>
        <source>Equalization Data (.KEQ) for Kel Amp/Controller </source>
        <translation>Entzerrungsdaten (.KEQ) für Kel-Verstärker/Bedienteil </translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>Auswählen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmCustomEQList</name>
    <message>
        <source>Available Custom EQ Settings</source>
        <translation>Verfügbare eigene EQ-Einstellungen</translation>
    </message>
    <message>
        <source>Speaker Manufacturer:</source>
        <translation>Lautsprecherhersteller:</translation>
    </message>
    <message>
        <source>Available EQ Settings:</source>
        <translation>Verfügbare EQ-Einstellungen:</translation>
    </message>
    <message>
        <source>Available EQ Settings</source>
        <translation>Verfügbare EQ-Einstellungen</translation>
    </message>
    <message>
        <source>Identifier:</source>
        <translation>Kennung:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmEnterScriptSerialCommand</name>
    <message>
        <source>Enter Serial Command </source>
        <translation>Seriellen Befehl eingeben </translation>
    </message>
    <message>
        <source>Serial String to Transmit:</source>
        <translation>Zu sendende Zeichenfolge:</translation>
    </message>
    <message>
        <source>Interpret &apos;\XX&apos; as ASCII codes</source>
        <translation>&apos;\XX&apos; als ASCII-Codes auslegen</translation>
    </message>
    <message>
        <source>Command Terminator:</source>
        <translation>Befehlsabschluss:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>CR / LF</source>
        <translation>CR / LF</translation>
    </message>
    <message>
        <source>Test Command</source>
        <translation>Befehl testen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmExecutingScript</name>
    <message>
        <source>Executing Script...</source>
        <translation>Skript wird ausgeführt...</translation>
    </message>
    <message>
        <source>Executing Command:</source>
        <translation>Ausgeführter Befehl:</translation>
    </message>
    <message>
        <source>Cancel Execution</source>
        <translation>Ausführung abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmFirmwareWarning</name>
    <message>
        <source>Warning!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>Warning! Downloading firmware could damage your KEL components and require them to be sent to KEL for repair.</source>
        <translation>Warnung! Das Laden von Firmware kann Ihre KEL-Komponenten beschädigen, sodass sie zur Reparatur an KEL geschickt werden müssen.</translation>
    </message>
    <message>
        <source>Keep power connected to computer and router.</source>
        <translation>Computer und Router müssen am Strom bleiben.</translation>
    </message>
    <message>
        <source>Disconnect all inputs from the router</source>
        <translation>Alle Eingänge vom Router trennen</translation>
    </message>
    <message>
        <source>Proceed Anyway</source>
        <translation>Trotzdem fortfahren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmFlash</name>
    <message>
        <source>Load Firmware Upgrades</source>
        <translation>Firmware-Aktualisierungen laden</translation>
    </message>
    <message>
        <source>Firmware Upgrades</source>
        <translation>Firmware-Aktualisierungen</translation>
    </message>
    <message>
        <source>WARNING: During the firmware upgrade process, you will not be able to listen to 
audio through your KeL system, or control it from the VOK Controllers. Once the 
upgrades are finished, you should power cycle the KeL system.</source>
        <translation>WARNUNG: Während der Firmware-Aktualisierung können Sie über Ihr KeL-System 
nichts hören und es nicht über die VOK-Bedienteile steuern. Schalten Sie das 
KeL-System nach Abschluss der Aktualisierungen aus und wieder ein.</translation>
    </message>
    <message>
        <source>Current Router Firmware:</source>
        <translation>Aktuelle Router-Firmware:</translation>
    </message>
    <message>
        <source>Current VOK Firmware:</source>
        <translation>Aktuelle VOK-Firmware:</translation>
    </message>
    <message>
        <source>Upgrade Router Firmware...</source>
        <translation>Router-Firmware aktualisieren...</translation>
    </message>
    <message>
        <source>Upgrade Controllers (VOK)...</source>
        <translation>Bedienteile (VOK) aktualisieren...</translation>
    </message>
    <message>
        <source>Upgrade FPGA Firmware...</source>
        <translation>FPGA-Firmware aktualisieren...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmFlashRAXVOK</name>
    <message>
        <source>VOK Command Data File (*.RCF)</source>
        <translation>VOK-Befehlsdatendatei (*.RCF)</translation>
    </message>
    <message>
        <source>Send RAX Command Data to VOK</source>
        <translation>RAX-Befehlsdaten an VOK senden</translation>
    </message>
    <message>
        <source>Controller to Update:</source>
        <translation>Zu aktualisierendes Bedienteil:</translation>
    </message>
</context>
<context>
    <name>kel::TfrmFlashVOK</name>
    <message>
        <source>Firmware File: (*.VOK)</source>
        <translation>Firmwaredatei: (*.VOK)</translation>
    </message>
    <message>
        <source>Controller Firmware...</source>
        <translation>Bedienteil-Firmware...</translation>
    </message>
    <message>
        <source> WARNING: Do not disconnect the serial cable or any other cables from your KEL system during this procedure! Doing so may cause data loss or corruption.</source>
        <translation> WARNUNG: Trennen Sie während dieses Vorgangs weder das serielle Kabel noch andere Kabel von Ihrem KEL-System! Sonst können Daten verloren gehen oder beschädigt werden.</translation>
    </message>
    <message>
        <source>Controller to Update:</source>
        <translation>Zu aktualisierendes Bedienteil:</translation>
    </message>
</context>
<context>
    <name>kel::TfrmFlashVOKData</name>
    <message>
        <source>Controller Data...</source>
        <translation>Bedienteil-Daten...</translation>
    </message>
    <message>
        <source>Controller to Update:</source>
        <translation>Zu aktualisierendes Bedienteil:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Übertragung starten</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Stopped before %1</source>
        <translation>Angehalten vor %1</translation>
    </message>
</context>
<context>
    <name>kel::TfrmFlashWarning</name>
    <message>
        <source>Please Read Before Proceeding!</source>
        <translation>Bitte vor dem Fortfahren lesen!</translation>
    </message>
    <message>
        <source>Warning! Before downloading be sure to:</source>
        <translation>Warnung! Vor dem Laden unbedingt:</translation>
    </message>
    <message>
        <source>Keep power connected to computer and router.</source>
        <translation>Computer und Router müssen am Strom bleiben.</translation>
    </message>
    <message>
        <source>Disconnect all inputs from the router</source>
        <translation>Alle Eingänge vom Router trennen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmHandoverPack</name>
    <message>
        <source>A PDF for the homeowner: the rooms and the sources each may select, paging and monitoring, the sources, every remote page as the controllers show it, the modules and the configuration summary.</source>
        <translation>Ein PDF für den Hausbesitzer: die Räume und die dort wählbaren Quellen, Durchsagen und Mithören, die Quellen, jede Fernbedienungsseite so, wie die Bedienteile sie zeigen, die Module und die Konfigurationsübersicht.</translation>
    </message>
    <message>
        <source>Your name or your company&apos;s, for the cover</source>
        <translation>Ihr Name oder der Ihrer Firma, für das Deckblatt</translation>
    </message>
    <message>
        <source>Open the PDF when done</source>
        <translation>PDF danach öffnen</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Installer:</source>
        <translation>Installateur:</translation>
    </message>
</context>
<context>
    <name>kel::TfrmIRDesign</name>
    <message>
        <source>Uses Script</source>
        <translation>Nutzt Skript</translation>
    </message>
    <message>
        <source>Key: Unassigned</source>
        <translation>Taste: nicht zugeordnet</translation>
    </message>
    <message>
        <source>Key: </source>
        <translation>Taste: </translation>
    </message>
    <message>
        <source>Label: </source>
        <translation>Beschriftung: </translation>
    </message>
    <message>
        <source>Design Controls for </source>
        <translation>Bedienelemente gestalten für </translation>
    </message>
    <message>
        <source>Icons Defined for this Input:</source>
        <translation>Für diesen Eingang festgelegte Symbole:</translation>
    </message>
    <message>
        <source>Icons Defined for this Input</source>
        <translation>Für diesen Eingang festgelegte Symbole</translation>
    </message>
    <message>
        <source>Available Icons:</source>
        <translation>Verfügbare Symbole:</translation>
    </message>
    <message>
        <source>Edit Selection</source>
        <translation>Auswahl bearbeiten</translation>
    </message>
    <message>
        <source>Delete Selection</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Add Page Divider</source>
        <translation>Seitenumbruch einfügen</translation>
    </message>
    <message>
        <source>Add Spacer</source>
        <translation>Abstand einfügen</translation>
    </message>
    <message>
        <source>Display VOK-60 Preview Window</source>
        <translation>VOK-60-Vorschaufenster anzeigen</translation>
    </message>
    <message>
        <source>Select Icon Directory...</source>
        <translation>Symbolordner wählen...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Select Icon Folder Location</source>
        <translation>Speicherort des Symbolordners wählen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmIRLearnKey</name>
    <message>
        <source>Learn New IR Key</source>
        <translation>Neue IR-Taste anlernen</translation>
    </message>
    <message>
        <source>Key Name:</source>
        <translation>Tastenname:</translation>
    </message>
    <message>
        <source>Select a Learning Method:</source>
        <translation>Anlernverfahren wählen:</translation>
    </message>
    <message>
        <source>Learn key from the IR input and save it for use. (Default)</source>
        <translation>Taste über den IR-Eingang anlernen und zur Verwendung speichern. (Standard)</translation>
    </message>
    <message>
        <source>Learn key from the IR input and display its HEX codes below.</source>
        <translation>Taste über den IR-Eingang anlernen und ihre HEX-Codes unten anzeigen.</translation>
    </message>
    <message>
        <source>Begin Learning</source>
        <translation>Anlernen beginnen</translation>
    </message>
    <message>
        <source>Test Learned Key</source>
        <translation>Angelernte Taste testen</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Learned key codes</source>
        <translation>Angelernte Tastencodes</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmIRMain</name>
    <message>
        <source>Input %1</source>
        <translation>Eingang %1</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>RAX-232 Configuration</source>
        <translation>RAX-232-Konfiguration</translation>
    </message>
    <message>
        <source>Define Device</source>
        <translation>Gerät festlegen</translation>
    </message>
    <message>
        <source>Design Controls</source>
        <translation>Bedienelemente gestalten</translation>
    </message>
    <message>
        <source>Update Firmware...</source>
        <translation>Firmware aktualisieren...</translation>
    </message>
    <message>
        <source>Clear All Learned Keys</source>
        <translation>Alle angelernten Tasten löschen</translation>
    </message>
    <message>
        <source>Save the configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>to the RAX-232 module.</source>
        <translation>im RAX-232-Modul.</translation>
    </message>
    <message>
        <source>to a file.</source>
        <translation>in einer Datei.</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Load the configuration</source>
        <translation>Konfiguration laden</translation>
    </message>
    <message>
        <source>from the RAX-232 module.</source>
        <translation>aus dem RAX-232-Modul.</translation>
    </message>
    <message>
        <source>from a file.</source>
        <translation>aus einer Datei.</translation>
    </message>
    <message>
        <source>using defaults.</source>
        <translation>mit Standardwerten.</translation>
    </message>
    <message>
        <source>Load...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>Load Data to VOK-60 Controllers</source>
        <translation>Daten in die VOK-60-Bedienteile laden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Firmware Version: </source>
        <translation>Firmwareversion: </translation>
    </message>
</context>
<context>
    <name>kel::TfrmIRModulation</name>
    <message>
        <source>IR Modulation Frequency</source>
        <translation>IR-Modulationsfrequenz</translation>
    </message>
    <message>
        <source>Select IR Passthrough Modulation Frequency:</source>
        <translation>Modulationsfrequenz für durchgereichtes IR wählen:</translation>
    </message>
    <message>
        <source>37kHz (Default)</source>
        <translation>37 kHz (Standard)</translation>
    </message>
    <message>
        <source>45kHz</source>
        <translation>45 kHz</translation>
    </message>
    <message>
        <source>50kHz</source>
        <translation>50 kHz</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigene</translation>
    </message>
    <message>
        <source>Custom frequency in kHz</source>
        <translation>Eigene Frequenz in kHz</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmIRScripts</name>
    <message>
        <source>RAX-232 Script Editor</source>
        <translation>RAX-232-Skripteditor</translation>
    </message>
    <message>
        <source>Script commands</source>
        <translation>Skriptbefehle</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Select Key...</source>
        <translation>Taste wählen...</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmIRTest</name>
    <message>
        <source>Device on Input 1</source>
        <translation>Gerät an Eingang 1</translation>
    </message>
    <message>
        <source>Infrared Code Data</source>
        <translation>Infrarot-Codedaten</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>User Defined Device</source>
        <translation>Benutzerdefiniertes Gerät</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Device Code</source>
        <translation>Gerätecode</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Available Key Codes</source>
        <translation>Verfügbare Tastencodes</translation>
    </message>
    <message>
        <source>Test Key</source>
        <translation>Taste testen</translation>
    </message>
    <message>
        <source>Delete Key</source>
        <translation>Taste löschen</translation>
    </message>
    <message>
        <source>Learn Key...</source>
        <translation>Taste anlernen...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmIconErrors</name>
    <message>
        <source>RAX-232 Icon Load Errors</source>
        <translation>Fehler beim Laden der RAX-232-Symbole</translation>
    </message>
    <message>
        <source>One or more errors occured while loading icons for the RAX-232 module.</source>
        <translation>Beim Laden der Symbole für das RAX-232-Modul sind Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>IR Icons Directory:</source>
        <translation>Ordner der IR-Symbole:</translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>kel::TfrmLoadRAXData</name>
    <message>
        <source>Loading RAX-232 Data...</source>
        <translation>RAX-232-Daten werden geladen...</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Übertragung starten</translation>
    </message>
</context>
<context>
    <name>kel::TfrmLoadRAXFirmware</name>
    <message>
        <source>Firmware File: (*.RAX)</source>
        <translation>Firmwaredatei: (*.RAX)</translation>
    </message>
    <message>
        <source>Update RAX-232 Firmware...</source>
        <translation>RAX-232-Firmware aktualisieren...</translation>
    </message>
</context>
<context>
    <name>kel::TfrmLoadRouterData</name>
    <message>
        <source>Loading Router Data...</source>
        <translation>Router-Daten werden geladen...</translation>
    </message>
</context>
<context>
    <name>kel::TfrmLoadRouterFirmware</name>
    <message>
        <source>Firmware File: (*.QRF)</source>
        <translation>Firmwaredatei: (*.QRF)</translation>
    </message>
    <message>
        <source>Update Router Firmware...</source>
        <translation>Router-Firmware aktualisieren...</translation>
    </message>
</context>
<context>
    <name>kel::TfrmLoadVOKData</name>
    <message>
        <source>Saving Master Source Table...</source>
        <translation>Hauptquellentabelle wird gespeichert...</translation>
    </message>
</context>
<context>
    <name>kel::TfrmLoadXilinxFirmware</name>
    <message>
        <source>Update FPGA Firmware</source>
        <translation>FPGA-Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Firmware File: (*.FPW)</source>
        <translation>Firmwaredatei: (*.FPW)</translation>
    </message>
</context>
<context>
    <name>kel::TfrmManual</name>
    <message>
        <source>KEL Config User Manual</source>
        <translation>KEL Config Benutzerhandbuch</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Benutzerhandbuch</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&lt;h2&gt;The user manual is not installed&lt;/h2&gt;&lt;p&gt;KEL Config looked for it in </source>
        <translation>&lt;h2&gt;Das Benutzerhandbuch ist nicht installiert&lt;/h2&gt;&lt;p&gt;KEL Config hat es hier gesucht: </translation>
    </message>
    <message>
        <source>share/doc/kelconfig/manual beside the program</source>
        <translation>share/doc/kelconfig/manual neben dem Programm</translation>
    </message>
</context>
<context>
    <name>kel::TfrmMonitor</name>
    <message>
        <source>Monitoring</source>
        <translation>Mithören</translation>
    </message>
    <message>
        <source>Allow Monitoring of the following Controllers:</source>
        <translation>Mithören der folgenden Bedienteile erlauben:</translation>
    </message>
    <message>
        <source>Controllers that can be monitored</source>
        <translation>Bedienteile, die mitgehört werden können</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmNewIRCommand</name>
    <message>
        <source>New Command</source>
        <translation>Neuer Befehl</translation>
    </message>
    <message>
        <source>Unknown Device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Beschriftung:</translation>
    </message>
    <message>
        <source>Send Single Key Code</source>
        <translation>Einzelnen Tastencode senden</translation>
    </message>
    <message>
        <source>Select Code:</source>
        <translation>Code wählen:</translation>
    </message>
    <message>
        <source>No keys codes are available for this device. New codes can be learned from the Select Device screen.</source>
        <translation>Für dieses Gerät sind keine Tastencodes vorhanden. Neue Codes lassen sich im Dialog „Gerät wählen“ anlernen.</translation>
    </message>
    <message>
        <source>Play Script</source>
        <translation>Skript abspielen</translation>
    </message>
    <message>
        <source>Create / Edit Script...</source>
        <translation>Skript anlegen / bearbeiten...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Action Code: </source>
        <translation>Aktionscode: </translation>
    </message>
</context>
<context>
    <name>kel::TfrmPGX11</name>
    <message>
        <source>PGX-11 Configuration</source>
        <translation>PGX-11-Konfiguration</translation>
    </message>
    <message>
        <source>VOX Delay:</source>
        <translation>VOX-Verzögerung:</translation>
    </message>
    <message>
        <source>VOX delay: </source>
        <translation>VOX-Verzögerung: </translation>
    </message>
</context>
<context>
    <name>kel::TfrmRAXSelectDataSource</name>
    <message>
        <source>Select Initial Data Source</source>
        <translation>Anfängliche Datenquelle wählen</translation>
    </message>
    <message>
        <source>What data would you like to have initially loaded in the RAX-232 configuration screens? </source>
        <translation>Welche Daten sollen zu Beginn in die RAX-232-Konfiguration geladen werden? </translation>
    </message>
    <message>
        <source>Start with system defaults.</source>
        <translation>Mit den Standardwerten des Systems beginnen.</translation>
    </message>
    <message>
        <source>Load the RAX-232 data from a file.</source>
        <translation>Die RAX-232-Daten aus einer Datei laden.</translation>
    </message>
    <message>
        <source>Load configuration data from the RAX-232 module (This will take a long time)</source>
        <translation>Konfigurationsdaten aus dem RAX-232-Modul laden (dauert lange)</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kel::TfrmReadRAXData</name>
    <message>
        <source>Reading RAX-232 data...</source>
        <translation>RAX-232-Daten werden gelesen...</translation>
    </message>
    <message>
        <source>Start Reading</source>
        <translation>Lesen starten</translation>
    </message>
</context>
<context>
    <name>kel::TfrmReviewChanges</name>
    <message>
        <source>Review Changes</source>
        <translation>Änderungen prüfen</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Wo</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>Configuration check:</source>
        <translation>Konfigurationsprüfung:</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>Schwere</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Configuration check</source>
        <translation>Konfigurationsprüfung</translation>
    </message>
    <message>
        <source>Don&apos;t show this window again</source>
        <translation>Dieses Fenster nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Proceed</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Configuration check: no problems found.</source>
        <translation>Konfigurationsprüfung: keine Probleme gefunden.</translation>
    </message>
    <message>
        <source>Configuration check: there are errors; the system may not work as entered.</source>
        <translation>Konfigurationsprüfung: Es gibt Fehler; das System arbeitet möglicherweise nicht wie eingegeben.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>&quot;%1&quot; will write the configuration below. </source>
        <translation>„%1“ schreibt die folgende Konfiguration. </translation>
    </message>
    <message>
        <source>&quot;%1&quot; will write no change to what was last read from the system.</source>
        <translation>„%1“ schreibt keine Änderung gegenüber dem zuletzt aus dem System Gelesenen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; will write %2 change(s) to what was last read from the system:</source>
        <translation>„%1“ schreibt %2 Änderung(en) gegenüber dem zuletzt aus dem System Gelesenen:</translation>
    </message>
</context>
<context>
    <name>kel::TfrmSelectPort</name>
    <message>
        <source>Select Serial Port</source>
        <translation>Serielle Schnittstelle wählen</translation>
    </message>
    <message>
        <source>Select the serial port used for connecting</source>
        <translation>Wählen Sie die serielle Schnittstelle für die Verbindung</translation>
    </message>
    <message>
        <source>your KEL Router:</source>
        <translation>zu Ihrem KEL-Router:</translation>
    </message>
    <message>
        <source>COM Port Number:</source>
        <translation>COM-Schnittstellennummer:</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>Gerät:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>not found on this machine now</source>
        <translation>derzeit an diesem Rechner nicht vorhanden</translation>
    </message>
</context>
<context>
    <name>kel::TfrmSelectScriptKey</name>
    <message>
        <source>Select Key</source>
        <translation>Taste wählen</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Edit Device...</source>
        <translation>Gerät bearbeiten...</translation>
    </message>
    <message>
        <source>Available Key Codes</source>
        <translation>Verfügbare Tastencodes</translation>
    </message>
    <message>
        <source>Test Selected Key</source>
        <translation>Gewählte Taste testen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmShowConfigSummary</name>
    <message>
        <source>Configuration Summary</source>
        <translation>Konfigurationsübersicht</translation>
    </message>
    <message>
        <source>Configuration summary</source>
        <translation>Konfigurationsübersicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
</context>
<context>
    <name>kel::TfrmSites</name>
    <message>
        <source>Search names, notes and serial numbers</source>
        <translation>Namen, Notizen und Seriennummern durchsuchen</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Anlage</translation>
    </message>
    <message>
        <source>Last Seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sicherungen</translation>
    </message>
    <message>
        <source>Serial number (see the label on the router)</source>
        <translation>Seriennummer (siehe Typenschild des Routers)</translation>
    </message>
    <message>
        <source>Notes: the address, who to call, the gate code</source>
        <translation>Notizen: Adresse, Ansprechpartner, Tor-Code</translation>
    </message>
    <message>
        <source>Save Notes</source>
        <translation>Notizen speichern</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Choose two backups and &quot;Compare&quot;: what differs from the older to the newer.</source>
        <translation>Wählen Sie zwei Sicherungen und „Vergleichen“: was sich von der älteren zur neueren unterscheidet.</translation>
    </message>
    <message>
        <source>Name of a new site</source>
        <translation>Name einer neuen Anlage</translation>
    </message>
    <message>
        <source>New Site...</source>
        <translation>Neue Anlage...</translation>
    </message>
    <message>
        <source>This Is the Connected System</source>
        <translation>Das ist das angeschlossene System</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <source>Open Last Configuration</source>
        <translation>Letzte Konfiguration öffnen</translation>
    </message>
    <message>
        <source>Restore...</source>
        <translation>Wiederherstellen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Search sites</source>
        <translation>Anlagen durchsuchen</translation>
    </message>
    <message>
        <source>Sites</source>
        <translation>Anlagen</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>The site&apos;s history</source>
        <translation>Verlauf der Anlage</translation>
    </message>
    <message>
        <source>Comparison of two backups</source>
        <translation>Vergleich zweier Sicherungen</translation>
    </message>
    <message>
        <source>No system is connected.</source>
        <translation>Kein System angeschlossen.</translation>
    </message>
    <message>
        <source>The connected system is %1.</source>
        <translation>Das angeschlossene System ist %1.</translation>
    </message>
    <message>
        <source>The connected system is no site yet: choose its site and &quot;This Is the Connected System&quot;, or name a new one.</source>
        <translation>Das angeschlossene System ist noch keiner Anlage zugeordnet: Wählen Sie seine Anlage und „Das ist das angeschlossene System“ oder legen Sie eine neue an.</translation>
    </message>
    <message>
        <source>%1 (serial number %2)</source>
        <translation>%1 (Seriennummer %2)</translation>
    </message>
    <message>
        <source>From backup %1 (%2) to backup %3 (%4):
</source>
        <translation>Von Sicherung %1 (%2) zu Sicherung %3 (%4):
</translation>
    </message>
    <message>
        <source>No differences.
</source>
        <translation>Keine Unterschiede.
</translation>
    </message>
</context>
<context>
    <name>kel::TfrmSourceList</name>
    <message>
        <source>VOK A Source List</source>
        <translation>Quellenliste VOK A</translation>
    </message>
    <message>
        <source>De-selecting a source in the list will remove it from this controller&apos;s source list.</source>
        <translation>Eine in der Liste abgewählte Quelle wird aus der Quellenliste dieses Bedienteils entfernt.</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>Quellen</translation>
    </message>
    <message>
        <source>NOTE: Only ACTIVE sources are displayed. If you do not see a source in this list,  make sure it is marked as ACTIVE on the Master Source Table page.</source>
        <translation>HINWEIS: Nur AKTIVE Quellen werden angezeigt. Fehlt eine Quelle in dieser Liste, prüfen Sie,  ob sie auf der Seite Hauptquellentabelle als AKTIV markiert ist.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kel::TfrmStatusMessageLog</name>
    <message>
        <source>Status Message Log</source>
        <translation>Statusprotokoll</translation>
    </message>
    <message>
        <source>Status Messages:</source>
        <translation>Statusmeldungen:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
</context>
<context>
    <name>kel::TfrmVOKPreview</name>
    <message>
        <source>VOK-60 Preview</source>
        <translation>VOK-60-Vorschau</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Weißer Hintergrund</translation>
    </message>
    <message>
        <source>Stay on Top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>Scale X%1</source>
        <translation>Maßstab %1x</translation>
    </message>
</context>
<context>
    <name>kel::TfrmVokState</name>
    <message>
        <source>VOK State</source>
        <translation>VOK-Zustand</translation>
    </message>
    <message>
        <source>State:</source>
        <translation>Zustand:</translation>
    </message>
    <message>
        <source>EQ:</source>
        <translation>EQ:</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>Rock</translation>
    </message>
    <message>
        <source>Jazz</source>
        <translation>Jazz</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Lautstärke:</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <source>Update Interval (ms):</source>
        <translation>Aktualisierungsintervall (ms):</translation>
    </message>
    <message>
        <source>Bass:</source>
        <translation>Bass:</translation>
    </message>
    <message>
        <source>Treble:</source>
        <translation>Höhen:</translation>
    </message>
    <message>
        <source>Balance:</source>
        <translation>Balance:</translation>
    </message>
    <message>
        <source>Flags:</source>
        <translation>Merker:</translation>
    </message>
    <message>
        <source>Raw CSB:</source>
        <translation>CSB roh:</translation>
    </message>
    <message>
        <source>Power Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Power On</source>
        <translation>Ein</translation>
    </message>
</context>
<context>
    <name>kel::TfrmVolumeTable</name>
    <message>
        <source>Load VolumeTable</source>
        <translation>Lautstärketabelle laden</translation>
    </message>
    <message>
        <source>Volume Table to Load:</source>
        <translation>Zu ladende Lautstärketabelle:</translation>
    </message>
    <message>
        <source>Default 32-position Table</source>
        <translation>Standardtabelle mit 32 Stufen</translation>
    </message>
    <message>
        <source>Custom Table</source>
        <translation>Eigene Tabelle</translation>
    </message>
    <message>
        <source>Controller to Update:</source>
        <translation>Zu aktualisierendes Bedienteil:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Übertragung starten</translation>
    </message>
</context>
<context>
    <name>kel::UserSettings</name>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
</context>
<context>
    <name>kel::kser</name>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
</context>
</TS>
