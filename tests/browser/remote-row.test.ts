// The Settings row of the remote against the fake host's in-memory remote: the switch and the
// port, the bind error, the address, pairing (role, QR, code, time left, check code, a stream's
// link and its copy), the devices list with its revocations, and the stream's look below it.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { FIREWALLD_SERVICE, UFW_APPLICATION } from "../../ui/views/RemoteHelp";
import { changeRemote, fakeHost, installFakeHost, phoneWaits, sent } from "./fake-host";

const app = useApp();

const row = (page: Page) => page.locator(".remote-row");
const toggle = (page: Page) => page.getByRole("switch", { name: "Comando remoto" });
const portField = (page: Page) => page.getByLabel("Porta do comando remoto");
const alerts = (page: Page) => row(page).getByRole("alert").allTextContents();

async function settings(options: Parameters<ReturnType<typeof app>["open"]>[0] = {}): Promise<Page> {
  const page = await app().open({ initScript: installFakeHost, ...options });
  await page.locator(".aside-bottom button").click();
  await row(page).waitFor();
  return page;
}

async function switchedOn(options: Parameters<ReturnType<typeof app>["open"]>[0] = {}): Promise<Page> {
  const page = await settings(options);
  await toggle(page).click();
  await expect.poll(() => toggle(page).getAttribute("aria-checked")).toBe("true");
  return page;
}

describe("the remote's settings row", () => {
  it("is off by default; the switch asks the host, which keeps it, and the address to type is shown large", async () => {
    const page = await settings();
    expect(await toggle(page).getAttribute("aria-checked")).toBe("false");
    expect(await portField(page).inputValue()).toBe("8741");
    expect(await page.getByRole("button", { name: "Adicionar dispositivo" }).count()).toBe(0);

    await toggle(page).click();
    await expect.poll(() => toggle(page).getAttribute("aria-checked")).toBe("true");
    expect(await sent(page, "remote-set")).toEqual([{ type: "remote-set", enabled: true, port: 8741 }]);
    expect(await page.getByLabel("Endereço a escrever").textContent()).toBe("192.168.1.20:8741/pair");
    const size = await page.getByLabel("Endereço a escrever").evaluate((element) => parseFloat(getComputedStyle(element).fontSize));
    expect(size).toBeGreaterThanOrEqual(24);
    // On the default port the help also names what the package installs for it.
    await page.getByText("Não consegue ligar?").click();
    const help = await page.locator(".remote-help").textContent();
    for (const command of ["sudo firewall-cmd --add-port=8741/tcp", `--add-service=${FIREWALLD_SERVICE}`, "sudo ufw allow 8741/tcp", `sudo ufw allow "${UFW_APPLICATION}"`]) {
      expect(help).toContain(command);
    }

    // The host keeps the choice: a new page of the same host finds it on.
    await page.reload();
    await page.locator(".aside-bottom button").click();
    await expect.poll(() => toggle(page).getAttribute("aria-checked")).toBe("true");
  });

  it("takes a new port only when it is a whole number from 1024 to 65535, and says so otherwise", async () => {
    const page = await switchedOn();
    for (const bad of ["80", "65536", "87a1", "8741.5", ""]) {
      await portField(page).fill(bad);
      await portField(page).press("Enter");
      expect(await alerts(page), bad).toEqual(["A porta é um número de 1024 a 65535."]);
    }
    expect(await sent(page, "remote-set")).toHaveLength(1);
    await portField(page).fill("9000");
    await portField(page).press("Enter");
    await expect.poll(() => page.getByLabel("Endereço a escrever").textContent()).toBe("192.168.1.20:9000/pair");
    expect((await sent(page, "remote-set")).at(-1)).toEqual({ type: "remote-set", enabled: true, port: 9000 });
    expect(await alerts(page)).toEqual([]);
    // The help gives the firewall commands for the port in use; the packaged names only fit 8741.
    await page.getByText("Não consegue ligar?").click();
    const help = await page.locator(".remote-help").textContent();
    expect(help).toContain("sudo firewall-cmd --add-port=9000/tcp");
    expect(help).toContain("sudo ufw allow 9000/tcp");
    expect(help).not.toContain("--add-service");
  });

  it("says why the server is not listening when the port is taken", async () => {
    const page = await settings();
    await changeRemote(page, {}, { bind: true });
    await toggle(page).click();
    await expect.poll(() => alerts(page)).toEqual(["A porta 8741 está a ser usada por outro programa."]);
    expect(await page.getByRole("button", { name: "Adicionar dispositivo" }).count()).toBe(0);
  });

  it("pairs a Comando phone: the role, the QR and code with the time left, the check code, then the device listed", async () => {
    const start = Date.UTC(2026, 11, 20, 10);
    const page = await switchedOn({ clockAt: start });
    await page.getByRole("button", { name: "Adicionar dispositivo" }).click();
    await page.getByRole("button", { name: /^Comando/ }).click();
    expect((await sent(page, "remote-pair")).at(-1)).toEqual({ type: "remote-pair", role: "comando" });

    const qr = page.getByRole("img", { name: "Código QR do emparelhamento" });
    await qr.waitFor();
    // Black on white, drawn in the page as SVG: no picture is fetched.
    expect(await qr.evaluate((svg) => [svg.tagName, svg.querySelector("rect")?.getAttribute("fill"), svg.querySelector("path")?.getAttribute("fill")])).toEqual([
      "svg",
      "#ffffff",
      "#000000",
    ]);
    expect(await page.getByLabel("Código de emparelhamento").textContent()).toBe("048213");
    expect(await page.getByLabel("Tempo restante").textContent()).toBe("Expira em 2:00");
    await page.clock.runFor(65_000);
    await expect.poll(() => page.getByLabel("Tempo restante").textContent()).toBe("Expira em 0:55");

    // A phone whose name would be markup, were it not drawn as text.
    await phoneWaits(page, '<img src=x onerror="alert(1)">Zé');
    await expect.poll(() => page.locator(".remote-check-code").textContent()).toBe("4821");
    expect(await page.locator(".remote-check .remote-device-name").textContent()).toBe('<img src=x onerror="alert(1)">Zé');
    await page.getByRole("button", { name: "Aceitar" }).click();
    await expect.poll(() => page.locator(".remote-devices li").count()).toBe(1);
    expect(await page.locator(".remote-pairing").count()).toBe(0);
    expect(await page.locator(".remote-devices li").textContent()).toBe('Comando<img src=x onerror="alert(1)">ZéVisto agoraRevogar');
    expect(await page.locator(".remote-devices img").count()).toBe(0);
  });

  it("shows a Palco pairing without a check code, says when wrong codes were refused, and cancels it", async () => {
    const page = await switchedOn();
    // Escape takes the choice of device back, starting nothing.
    await page.getByRole("button", { name: "Adicionar dispositivo" }).click();
    await page.getByRole("group", { name: "Que dispositivo?" }).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Adicionar dispositivo" }).waitFor();
    expect(await sent(page, "remote-pair")).toEqual([]);
    await page.getByRole("button", { name: "Adicionar dispositivo" }).click();
    await page.getByRole("button", { name: /^Palco/ }).click();
    const panel = page.getByRole("group", { name: "Emparelhar: Palco" });
    await panel.waitFor();
    expect(await page.getByRole("button", { name: "Aceitar" }).count()).toBe(0);
    expect(await panel.getByRole("status").count()).toBe(0);
    const pairing = (await fakeHost(page)).remote.pairing!;
    for (const [wrongTries, refusedAddresses, text] of [
      [1, 0, "1 código errado."],
      [5, 1, "5 códigos errados; 1 endereço já não pode tentar."],
      [12, 2, "12 códigos errados; 2 endereços já não podem tentar."],
    ] as const) {
      await changeRemote(page, { pairing: { ...pairing, wrongTries, refusedAddresses } });
      await expect.poll(() => panel.getByRole("status").textContent()).toBe(text);
    }
    await page.getByRole("group", { name: "Emparelhar: Palco" }).getByRole("button", { name: "Cancelar" }).click();
    await page.getByRole("button", { name: "Adicionar dispositivo" }).waitFor();
    expect((await sent(page, "remote-pair-cancel")).length).toBe(1);
  });

  it("pairs a stream's browser source by its link, which the host puts on the clipboard, and lists it as Transmissão", async () => {
    const page = await switchedOn();
    await page.getByRole("button", { name: "Adicionar dispositivo" }).click();
    await page.getByRole("button", { name: /^Transmissão/ }).click();
    expect((await sent(page, "remote-pair")).at(-1)).toEqual({ type: "remote-pair", role: "transmissao" });
    const panel = page.getByRole("group", { name: "Emparelhar: Transmissão" });
    await panel.waitFor();
    // The link itself, to its own page, beside the QR: a browser source has no camera, and no one
    // types a code into it.
    const link = (await fakeHost(page)).remote.pairing!.url;
    expect(link).toMatch(/^http:\/\/192\.168\.1\.20:8741\/stream#[0-9a-f]{32}$/);
    expect(await panel.getByLabel("Ligação de emparelhamento").textContent()).toBe(link);
    expect(await panel.getByRole("img", { name: "Código QR do emparelhamento" }).count()).toBe(1);
    expect(await panel.getByLabel("Código de emparelhamento").count()).toBe(0);
    expect((await fakeHost(page)).clipboard).toBeNull();
    await panel.getByRole("button", { name: "Copiar ligação" }).click();
    await expect.poll(() => panel.getByRole("status").textContent()).toBe("Ligação copiada: cole-a no URL da fonte do OBS Studio.");
    expect((await fakeHost(page)).clipboard).toBe(link);
    expect(await sent(page, "remote-copy-link")).toEqual([{ type: "remote-copy-link" }]);

    // The browser source offered the link: the pairing is over, the device listed.
    await changeRemote(page, {
      pairing: null,
      devices: [{ id: "00000000000000aa", role: "transmissao", name: "Fonte de navegador", lastSeen: Date.now(), address: "192.168.1.20" }],
    });
    await expect.poll(() => page.locator(".remote-devices li").textContent()).toBe("TransmissãoFonte de navegadorVisto agoraRevogar");
    expect(await panel.count()).toBe(0);
  });

  it("lists the devices with when they were last seen, marks one paired on another address, and revokes", async () => {
    const now = Date.UTC(2026, 11, 20, 10);
    const page = await switchedOn({ clockAt: now });
    await changeRemote(page, {
      devices: [
        { id: "0123456789abcdef", role: "comando", name: "Telemóvel", lastSeen: now - 3 * 60_000, address: "192.168.1.20" },
        { id: "fedcba9876543210", role: "palco", name: "Tablet", lastSeen: now - 2 * 3_600_000, address: "10.0.0.5" },
        { id: "00000000000000aa", role: "palco", name: "Portátil 2", lastSeen: now, address: "192.168.1.20" },
      ],
    });
    const items = page.locator(".remote-devices li");
    await expect.poll(() => items.count()).toBe(3);
    expect(await items.nth(0).textContent()).toBe("ComandoTelemóvelVisto há 3 minutos atrásRevogar");
    expect(await items.nth(1).locator(".remote-moved").textContent()).toBe("Emparelhado noutro endereço (10.0.0.5): emparelhe de novo.");
    expect(await items.nth(0).locator(".remote-moved").count()).toBe(0);

    await page.getByRole("button", { name: "Revogar Telemóvel" }).click();
    await expect.poll(() => items.count()).toBe(2);
    expect((await sent(page, "remote-revoke")).at(-1)).toEqual({ type: "remote-revoke", device: "0123456789abcdef" });

    // A revocation that cannot be saved holds for this run, and says so.
    await changeRemote(page, {}, { revoke: true });
    await page.getByRole("button", { name: "Revogar Tablet" }).click();
    await expect.poll(() => alerts(page)).toEqual(["Não foi possível guardar a revogação."]);
    await expect.poll(() => items.count()).toBe(1);

    await changeRemote(page, {}, { revoke: false });
    // "Revogar todos" asks first; "Cancelar" (and Escape) revoke nothing.
    const dialog = page.getByRole("alertdialog");
    await page.locator(".remote-devices").getByRole("button", { name: "Revogar todos" }).click();
    expect(await dialog.locator("h2").textContent()).toBe("Revogar todos os dispositivos?");
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Cancelar");
    await dialog.getByRole("button", { name: "Cancelar" }).click();
    await page.locator(".remote-devices").getByRole("button", { name: "Revogar todos" }).click();
    await page.keyboard.press("Escape");
    expect(await dialog.count()).toBe(0);
    expect(await items.count()).toBe(1);
    expect(await sent(page, "remote-revoke-all")).toEqual([]);
    await page.locator(".remote-devices").getByRole("button", { name: "Revogar todos" }).click();
    await dialog.getByRole("button", { name: "Revogar todos" }).click();
    await expect.poll(() => page.locator(".remote-none").textContent()).toBe("Nenhum dispositivo emparelhado.");
    expect((await fakeHost(page)).remote.devices).toEqual([]);
    expect(await alerts(page)).toEqual([]);
  });
});

describe("the stream's look in the settings", () => {
  const look = (page: Page) => page.locator(".stream-row");

  it("sits between the remote and the usage report, and asks the host for each change, which the stream follows", async () => {
    const page = await settings();
    const rows = await page.locator(".settings-list > .settings-row").evaluateAll((all) => all.map((row) => row.querySelector("b")?.textContent));
    expect(rows.slice(rows.indexOf("Comando remoto"))).toEqual(["Comando remoto", "Aparência da transmissão", "Relatório de utilização"]);
    // The host's look, as it keeps it: at the foot, three tenths of the frame, the words alone.
    const place = look(page).getByRole("radiogroup", { name: "Posição da letra" });
    expect(await place.getByRole("radio", { name: "Em baixo" }).getAttribute("aria-checked")).toBe("true");
    expect(await look(page).getByLabel("Altura da faixa").inputValue()).toBe("30");
    const backdrop = look(page).getByRole("switch", { name: "Faixa escura por trás da letra" });
    const mark = look(page).getByRole("switch", { name: "Marca num canto sem ligação ao portátil" });
    expect([await backdrop.getAttribute("aria-checked"), await mark.getAttribute("aria-checked")]).toEqual(["false", "false"]);
    const band = look(page).locator(".stream-preview-band");
    const preview = async () => band.evaluate((element) => [Math.round((100 * element.getBoundingClientRect().height) / element.parentElement!.getBoundingClientRect().height), getComputedStyle(element).bottom]);
    expect(await preview()).toEqual([30, "0px"]);

    await place.getByRole("radio", { name: "Em cima" }).click();
    await expect.poll(async () => (await fakeHost(page)).remote.stream.place).toBe("top");
    await look(page).getByLabel("Altura da faixa").fill("45");
    await expect.poll(async () => (await fakeHost(page)).remote.stream.band).toBe(45);
    await backdrop.click();
    await mark.click();
    await expect.poll(async () => (await fakeHost(page)).remote.stream).toEqual({ place: "top", band: 45, backdrop: true, mark: true });
    expect(await sent(page, "stream-look-set")).toEqual([
      { type: "stream-look-set", place: "top", band: 30, backdrop: false, mark: false },
      { type: "stream-look-set", place: "top", band: 45, backdrop: false, mark: false },
      { type: "stream-look-set", place: "top", band: 45, backdrop: true, mark: false },
      { type: "stream-look-set", place: "top", band: 45, backdrop: true, mark: true },
    ]);
    expect(await look(page).locator("output").textContent()).toBe("45 %");
    await expect.poll(() => band.evaluate((element) => [getComputedStyle(element).top, element.classList.contains("backdrop")])).toEqual(["0px", true]);
    // Pressing the place that is chosen already asks nothing.
    await place.getByRole("radio", { name: "Em cima" }).click();
    expect(await sent(page, "stream-look-set")).toHaveLength(4);
  });

  it("says so when the host cannot keep the look, which the stream still shows", async () => {
    const page = await settings();
    await changeRemote(page, {}, { look: true });
    await look(page).getByRole("radio", { name: "Em cima" }).click();
    await expect.poll(() => look(page).getByRole("alert").textContent()).toBe("Não foi possível guardar a aparência da transmissão.");
    // The host announced the look it holds for this run: the row shows it.
    await expect.poll(() => look(page).getByRole("radio", { name: "Em cima" }).getAttribute("aria-checked")).toBe("true");
  });
});
